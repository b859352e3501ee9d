// The program-wide references to the three windows, set as each is created.
// A window reaches another only through here, and only once it exists.
#pragma once

namespace zarvok {

class TForm1;
class TForm2;
class TForm3;

struct Forms {
  TForm1* Form1 = nullptr;  // launcher
  TForm3* Form3 = nullptr;  // cache-clearing dialog
  TForm2* Form2 = nullptr;  // game window
};

}  // namespace zarvok
