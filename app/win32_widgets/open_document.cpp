#include "win32_widgets/open_document.h"

#include "widgets/widget_set.h"
#include "win32_widgets/text.h"

namespace win32 {

decltype(&ShellExecuteW) shell_execute = ShellExecuteW;

}  // namespace win32

namespace widget_set {

bool OpenDocument(std::string_view file_name) {
  // "open", the verb of a double click in Explorer; above 32 is success.
  const HINSTANCE result = win32::shell_execute(nullptr, L"open", win32::Wide(file_name).c_str(),
                                                nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace widget_set
