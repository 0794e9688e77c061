// First cut of drop-file selection (to be replaced by the full version).
#include "dropfile/dropfile.h"

#include "display/error_report.h"
#include "platform/files.h"

std::vector<std::string> ConfigLinesAfterFour;

void ReadDropFile() {}
void RequireDropFile(const std::string& Path, int LocationNumber) {
  if (!platform::FileExists(Path)) RaiseRuntimeError(53, static_cast<int16_t>(LocationNumber));
}
void WriteBackDropFile() {}
