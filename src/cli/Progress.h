// Progress of long commands on standard error: a bar that redraws itself in
// place, shown only when standard error is a terminal.
#pragma once

#include <string>

namespace ombrelia::cli {

class ProgressBar {
public:
  ProgressBar();
  ~ProgressBar();
  // Shows "label done/total" with a bar; cheap to call for every item.
  void Update(const std::string& label, long long done, long long total);
  // Ends the line of the bar.
  void Finish();
  // Wipes the bar from its line, so that a result printed to the same
  // terminal starts on a clean line; the next Update draws it again.
  void Clear();

private:
  bool m_boEnabled;
  bool m_boOpen = false;
  int m_nLastPermille = -1;
  int m_nLength = 0;  // characters on the bar's line
  std::string m_sLastLabel;
};

}  // namespace ombrelia::cli
