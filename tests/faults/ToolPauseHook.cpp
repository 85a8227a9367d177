// Linked into orba2_questtool_paused only: the tool as the fault tests run
// it when another program must act in the middle of a save. Its main.cpp is
// built there with its main renamed to ToolMain; this main runs first and,
// when ORBA_TEST_BEFORE_SYNC is set, has that shell command run once just
// before the tool's first sync (of the backup copy, or of the new file when
// there is no backup): after the tool read the file and before it compares
// it with what it read and puts the new contents in place. With
// ORBA_TEST_FAIL_RENAME=N set, the (N+1)-th rename of a save into place
// fails with EIO, as a disk that fails part-way through a batch.

#include <cerrno>
#include <cstdlib>
#include <string>

#include "storage/FilePlatform.h"

int ToolMain(int argc, char** argv);

int main(int argc, char** argv) {
  if (const char* command = std::getenv("ORBA_TEST_BEFORE_SYNC"); command != nullptr && *command != '\0') {
    orba::platform::RunBeforeCallForTest(orba::platform::Call::Sync,
                                         [shell = std::string(command)] { (void)std::system(shell.c_str()); });
  }
  if (const char* skip = std::getenv("ORBA_TEST_FAIL_RENAME"); skip != nullptr && *skip != '\0')
    orba::platform::FailCallForTest(orba::platform::Call::RenameIn, EIO, std::atoi(skip));
  return ToolMain(argc, argv);
}
