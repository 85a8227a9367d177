#pragma once
// The editor's message table for what the core reports: its errors
// (quest/Error.h) and what a file looks like, in the language of the user
// interface (Qt's translations; the source texts are Japanese).

#include <QString>
#include <cstdint>
#include <exception>

#include "quest/Error.h"
#include "storage/FileKind.h"

// The error as one sentence: 「P」を開けません（reason）, 「契約金 (contractFee)」:
// 70000 と入力されていますが… `fieldName` names the error's field (its path
// when empty).
QString ErrorText(const orba::Error& error, const QString& fieldName = {});

// Why a file of a kind refused by its kind (a folder, a FIFO, a device, one
// too large) cannot be opened or saved: 「P」はフォルダです。…
QString FileKindRefusal(const QString& path, const orba::FileLook& look);

// What a file of `size` bytes looks like, to follow 「このファイルは」:
// 「QUEファイルの大きさです（26,640 バイト）。」, 「空です（0 バイト）。」, …
QString FileSizeText(std::uint64_t size);

// What the user is told when an action failed on the way and the quest was
// put back as it was before it: 操作を完了できませんでした：reason …
QString FailedActionText(std::exception_ptr failure);
