#pragma once

#include <functional>
#include <string>

namespace tolvane {

// Writes a file under a temporary name in the target's folder and renames it over the target once the writer
// reports success, so readers never see a half-written file under the real name. The temporary file is
// removed when the writer fails. Returns whether the target now holds the new contents.
bool WriteFileAtomically(const std::string& target,
                         const std::function<bool(const std::string& tempPath)>& writer);

// Convenience: the whole contents at once.
bool WriteFileAtomically(const std::string& target, const std::string& contents);

}  // namespace tolvane
