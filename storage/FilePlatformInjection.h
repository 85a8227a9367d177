#pragma once
// For the platform files only: the failures and actions a test asked for
// (FailCallForTest, RunBeforeCallForTest), checked at the start of each call
// that can be made to fail.

#include "storage/FilePlatform.h"

namespace orba::platform {

// Runs the action waiting for `call`, then: true when a test asked this call
// to fail now, with the error number in `err`.
bool Injects(Call call, int& err);

}  // namespace orba::platform
