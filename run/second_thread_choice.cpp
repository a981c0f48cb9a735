/*
 * The size counts only once Stat succeeds on a regular file; exactly 262144 bytes gives true.
 */
#include "run/second_thread_choice.h"

namespace velmaro {

bool SecondThreadPaysOff(FileSystem& fs, const std::string& input) {
  FileInfo info;
  if (fs.Stat(input, info) < 0 || info.kind != FileKind::kRegular) return true;
  return info.size >= kSecondThreadFromBytes;
}

}  // namespace velmaro
