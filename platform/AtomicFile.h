#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tolvane {

// Writes a file under a temporary name in the target's folder (see TempFile: a stopping signal removes it)
// and renames it over the target once the writer reports success, so readers never see a half-written file
// under the real name. The temporary file is removed when the writer fails or throws. Returns whether the
// target now holds the new contents; `reason` then says why not (the writer may set it; otherwise the
// system's reason).
using FileWriter = std::function<bool(const std::string& tempPath, std::string& reason)>;
bool WriteFileAtomically(const std::string& target, const FileWriter& writer, std::string& reason);

bool WriteFileAtomically(const std::string& target,
                         const std::function<bool(const std::string& tempPath)>& writer);

// Convenience: the whole contents at once.
bool WriteFileAtomically(const std::string& target, const std::string& contents, std::string& reason);
bool WriteFileAtomically(const std::string& target, const std::string& contents);

// Several files as one set: every one is written under its temporary name first, and only when all of them
// are written do they replace their targets, so a failure leaves all the old files as they were. False with
// the file that failed and the reason.
bool WriteFileSetAtomically(const std::vector<std::pair<std::string, std::string>>& files,
                            std::string& failedPath, std::string& reason);

// Moves the file `from` to `to` only when nothing has that name yet. False with the reason otherwise.
bool MoveWithoutReplacing(const std::string& from, const std::string& to, std::string& reason);

}  // namespace tolvane
