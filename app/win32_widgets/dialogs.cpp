// The common file dialogs (IFileDialog), the message boxes, and the folders
// the dialogs remember under HKEY_CURRENT_USER\Software\Velmaro.

#include <shlobj.h>
#include <shobjidl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "widgets/widget_set.h"
#include "win32_widgets/form.h"
#include "win32_widgets/text.h"

namespace win32 {
namespace {

// Shows the system's file dialogs and message boxes and turns their answers into the widget set's
// types. ExecuteFileDialog starts COM, fills the dialog from a TFileDialog, shows it, and writes
// the chosen name and filter back once the user has accepted. A FolderKey links it to
// RememberedFolder, which supplies the starting folder when no name is given, and to
// RememberFolder, which stores the chosen one. Failed calls become exceptions through Check, while
// a cancelled dialog is an ordinary false. MessageDlg is independent of all this and needs no COM.
constexpr wchar_t kSettingsKey[] = L"Software\\Velmaro";

void Check(HRESULT result, const char* what) {
  // Out of memory is a failure code too, so it has to be tested before the general case. Success
  // codes other than S_OK, such as S_FALSE, pass.
  if (result == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(result)) throw std::runtime_error(std::string(what) + " failed");
}

template <class Interface>
struct Released {
  // Gives back the one reference the pointer holds; unique_ptr does not call this for null.
  void operator()(Interface* object) const { object->Release(); }
};
template <class Interface>
using ComPointer = std::unique_ptr<Interface, Released<Interface>>;

/// COM on the window's thread for as long as a dialog needs it.
class ComSession {
 public:
  ComSession() {
    const HRESULT result =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // S_FALSE, for a thread that already has COM in this mode, counts as success and needs its own
    // CoUninitialize. A thread set to the other mode gives an error, and then there is nothing to
    // undo.
    initialised_ = SUCCEEDED(result);
  }
  ~ComSession() {
    if (initialised_) CoUninitialize();
  }
  // A copy would call CoUninitialize a second time for one start.
  ComSession(const ComSession&) = delete;
  ComSession& operator=(const ComSession&) = delete;

 private:
  bool initialised_ = false;
};

ComPointer<IShellItem> ItemOf(const std::wstring& path) {
  IShellItem* item = nullptr;
  // Null instead of an exception for a path the shell cannot resolve, such as a folder deleted
  // since; the dialog can open without it.
  if (FAILED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&item))))
    return nullptr;
  return ComPointer<IShellItem>(item);
}

/// "Description|patterns|..." as the dialog's file types: the texts, then
/// the specs that point into them.
struct FileTypes {
  explicit FileTypes(std::string_view filter) {
    std::size_t from = 0;
    std::vector<std::wstring> parts;
    // The `<=` lets an empty last part count: "a|" gives "a" and "". An empty filter is shut out,
    // as it would otherwise yield one empty part.
    while (from <= filter.size() && !filter.empty()) {
      // Without a further bar, find gives npos, which min turns into the filter's end; `from` then
      // lands one past the size and ends the loop.
      const std::size_t bar = std::min(filter.find('|', from), filter.size());
      parts.push_back(Wide(filter.substr(from, bar - from)));
      from = bar + 1;
    }
    // Takes the parts in pairs and drops a description left without patterns. "Boards|*.b|All|*.*"
    // gives four texts and two specs.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
      texts.push_back(parts[i]);
      texts.push_back(parts[i + 1]);
    }
    // A second loop, because the specs hold pointers into the strings: a push_back that moved them
    // could leave earlier pointers dangling. For the same reason texts must not change afterwards,
    // nor the object be copied and the first one dropped.
    for (std::size_t i = 0; i < texts.size(); i += 2) {
      specs.push_back({texts[i].c_str(), texts[i + 1].c_str()});
    }
  }
  std::vector<std::wstring> texts;
  std::vector<COMDLG_FILTERSPEC> specs;
};

// Cuts at the last slash of either kind: "C:\boards\a.txt" gives "C:\boards", and a bare name
// gives an empty string.
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The counterpart of FolderOf: what follows the last slash, or the whole path if it has none.
std::wstring NameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Picks the system's box that fits the buttons asked for, and tells through `first_position` where
// the caller's first button stands in it, counted from 0. MessageDlg makes that button the
// default.
UINT ButtonsStyle(std::initializer_list<TMsgDlgBtn> buttons, int& first_position) {
  const auto has = [&](TMsgDlgBtn button) {
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
  };
  // The system's boxes show their buttons in this order.
  std::vector<TMsgDlgBtn> order;
  UINT style = MB_OK;
  // The system has no box with Yes or No alone, so either one brings both.
  if (has(TMsgDlgBtn::mbYes) || has(TMsgDlgBtn::mbNo)) {
    style = has(TMsgDlgBtn::mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
    order = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel};
  } else if (has(TMsgDlgBtn::mbCancel)) {
    style = MB_OKCANCEL;
    order = {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel};
  } else {
    order = {TMsgDlgBtn::mbOK};
  }
  first_position = 0;
  if (buttons.size() > 0) {
    // The caller's order affects the default alone, not the layout: {mbNo, mbYes} shows Yes before
    // No, but gives 1 and so makes No the default. An empty list keeps 0, the OK button.
    first_position =
        static_cast<int>(std::find(order.begin(), order.end(), *buttons.begin()) - order.begin());
  }
  return style;
}

UINT IconStyle(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtInformation:
      return MB_ICONINFORMATION;
    case TMsgDlgType::mtWarning:
      return MB_ICONWARNING;
    case TMsgDlgType::mtError:
      return MB_ICONERROR;
    case TMsgDlgType::mtConfirmation:
      return MB_ICONQUESTION;
    case TMsgDlgType::mtCustom:
      break;
  }
  // No icon bits, so the box shows none.
  return 0;
}

}  // namespace
}  // namespace win32

namespace widget_set {

bool ExecuteFileDialog(TFileDialog& dialog, TForm& owner, bool save) {
  using win32::Check;
  // Must stand before the COM pointers below. Locals are destroyed in reverse order, so the
  // interfaces are released while COM is still running, on an exception too.
  const win32::ComSession com;
  IFileDialog* raw = nullptr;
  Check(CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                         CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&raw)),
        "CoCreateInstance(FileDialog)");
  const win32::ComPointer<IFileDialog> file_dialog(raw);

  FILEOPENDIALOGOPTIONS options = 0;
  // Starts from the dialog's own defaults, so that just the options named below differ. Some of
  // the checks cleared there are on by default.
  Check(file_dialog->GetOptions(&options), "IFileDialog::GetOptions");
  // A typed name need not exist, as on Linux: a board or folder that is
  // missing fails the run with its error box, which names it. The form asks
  // before replacing where it means to.
  options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
  options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT | FOS_FILEMUSTEXIST |
                                                 FOS_PATHMUSTEXIST);
  Check(file_dialog->SetOptions(options), "IFileDialog::SetOptions");

  const win32::FileTypes types(dialog.Filter);
  if (!types.specs.empty()) {
    Check(file_dialog->SetFileTypes(static_cast<UINT>(types.specs.size()), types.specs.data()),
          "IFileDialog::SetFileTypes");
    // Both the widget and the system count filters from 1. An index out of range, such as 0, or 3
    // with two filters, falls back to the first.
    const int index =
        dialog.FilterIndex >= 1 && dialog.FilterIndex <= static_cast<int>(types.specs.size())
            ? dialog.FilterIndex
            : 1;
    Check(file_dialog->SetFileTypeIndex(static_cast<UINT>(index)), "IFileDialog::SetFileTypeIndex");
  }
  if (!dialog.DefaultExt.empty()) {
    // The system wants the extension without its dot, so ".txt" is passed as "txt".
    const std::string extension =
        dialog.DefaultExt.front() == '.' ? dialog.DefaultExt.substr(1) : dialog.DefaultExt;
    Check(file_dialog->SetDefaultExtension(win32::Wide(extension).c_str()),
          "IFileDialog::SetDefaultExtension");
  }
  if (!dialog.FileNameLabel.empty()) {
    // Where the dialog offers no such label this changes nothing.
    file_dialog->SetFileNameLabel(win32::Wide(dialog.FileNameLabel).c_str());
  }
  const std::wstring file_name = win32::Wide(dialog.FileName);
  std::wstring folder = win32::FolderOf(file_name);
  // The remembered folder is a fallback: a name given by the caller brings its own folder, or
  // leaves the choice to the system if it has none.
  if (file_name.empty() && !dialog.FolderKey.empty()) {
    folder = win32::Wide(RememberedFolder(dialog.FolderKey));
  }
  if (!folder.empty()) {
    // A folder that cannot be found does not stop the dialog, which then opens where the system
    // chooses.
    if (const auto item = win32::ItemOf(folder)) file_dialog->SetFolder(item.get());
  }
  if (!file_name.empty()) {
    // The name goes in without its folder, which was set separately above.
    Check(file_dialog->SetFileName(win32::NameOf(file_name).c_str()), "IFileDialog::SetFileName");
  }

  const HRESULT shown = file_dialog->Show(win32::FormOf(owner).hwnd());
  // Cancelling comes back as a failure code, so it must be caught before Check would throw. The
  // fields of `dialog` are still untouched here.
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return false;
  Check(shown, "IFileDialog::Show");
  IShellItem* raw_item = nullptr;
  Check(file_dialog->GetResult(&raw_item), "IFileDialog::GetResult");
  const win32::ComPointer<IShellItem> item(raw_item);
  wchar_t* path = nullptr;
  // The path is allocated by COM and belongs to the caller, hence the copy and CoTaskMemFree.
  // FOS_FORCEFILESYSTEM above keeps the choice to items that have such a path.
  Check(item->GetDisplayName(SIGDN_FILESYSPATH, &path), "IShellItem::GetDisplayName");
  const std::wstring chosen = path;
  CoTaskMemFree(path);
  UINT type_index = 1;
  // Without filters the index means nothing, and FilterIndex keeps its value.
  if (!types.specs.empty() && SUCCEEDED(file_dialog->GetFileTypeIndex(&type_index))) {
    dialog.FilterIndex = static_cast<int>(type_index);
  }
  dialog.FileName = win32::Utf8(chosen);
  if (!dialog.FolderKey.empty()) {
    // Comes after the results are stored: RememberFolder throws if the registry refuses, and
    // FileName then already holds the choice.
    RememberFolder(dialog.FolderKey, win32::Utf8(win32::FolderOf(chosen)));
  }
  return true;
}

// Gives an empty string whenever there is no usable folder: no value under the key, a value that
// is not a string, or a path that is no longer a directory.
std::string RememberedFolder(std::string_view key) {
  const std::wstring name = win32::Wide(key);
  DWORD bytes = 0;
  // The first call asks for the size alone, which comes in bytes.
  if (RegGetValueW(HKEY_CURRENT_USER, win32::kSettingsKey, name.c_str(), RRF_RT_REG_SZ, nullptr,
                   nullptr, &bytes) != ERROR_SUCCESS) {
    return {};
  }
  // Bytes to characters, with one to spare: 20 bytes give 11. If the value grew between the two
  // calls, the second one fails and the result is empty.
  std::wstring folder(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, win32::kSettingsKey, name.c_str(), RRF_RT_REG_SZ, nullptr,
                   folder.data(), &bytes) != ERROR_SUCCESS) {
    return {};
  }
  // Drops the terminating null and the spare characters, which would otherwise become part of the
  // path.
  folder.resize(wcslen(folder.c_str()));
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return {};
  }
  return win32::Utf8(folder);
}

void RememberFolder(std::string_view key, std::string_view folder) {
  const std::wstring name = win32::Wide(key);
  const std::wstring value = win32::Wide(folder);
  // The size is in bytes and includes the terminating null: a path of 6 characters is stored as (6
  // + 1) * 2 = 14 bytes.
  const LSTATUS status =
      RegSetKeyValueW(HKEY_CURRENT_USER, win32::kSettingsKey, name.c_str(), REG_SZ, value.c_str(),
                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS) {
    throw std::runtime_error("The folder could not be kept in the registry (error " +
                             std::to_string(status) + ")");
  }
}

TModalResult MessageDlg(std::string_view caption, std::string_view text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons) {
  int first = 0;
  UINT style = win32::ButtonsStyle(buttons, first) | win32::IconStyle(type);
  // Turns the position from ButtonsStyle into the system's flag: 0 is the first button, 1 the
  // second, and anything higher the third.
  style |= first == 0 ? MB_DEFBUTTON1 : first == 1 ? MB_DEFBUTTON2 : MB_DEFBUTTON3;
  HWND owner = GetActiveWindow();
  // Without an active window the box has no owner to disable, so MB_TASKMODAL blocks the thread's
  // top-level windows instead.
  if (owner == nullptr) style |= MB_TASKMODAL;
  switch (MessageBoxW(owner, win32::Wide(text).c_str(), win32::Wide(caption).c_str(), style)) {
    case IDOK:
      return TModalResult::mrOk;
    case IDYES:
      return TModalResult::mrYes;
    case IDNO:
      return TModalResult::mrNo;
    // MessageBoxW returns 0 when it cannot show the box, so a failure counts as Cancel too.
    default:
      // Cancel, Escape where the box has Cancel, or the title bar's close.
      return TModalResult::mrCancel;
  }
}

}  // namespace widget_set
