// velmaro.exe: the window on Windows.

#include "../forms.h"

int main() {
  TForm form;
  form.SetCaption("Protel Autotrax Velmaro");
  form.SetBounds(192, 114, 696, 510);
  form.Show();
  return Application::Run();
}
