// "批量导出图片": the target folder, the range of image numbers (with two
// helpers that step the last number in blocks of 360) and the picture
// format. Pressing "高速导出" hands the choice to the command, which starts
// the export as the dialog's job (RunJob) and returns; the dialog then shows its
// progress and refuses to close, and "取消" (or Esc) asks the export to stop.
// When the export has ended the dialog closes, or stays open and idle when
// nothing could be started (a range outside the library, a folder that
// cannot be made).
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "app/Questions.h"
#include "app/dialogs/CommandDialog.h"
#include "app/dialogs/FolderEdit.h"
#include "app/dialogs/RadioGroup.h"
#include "pictures/ImageFormat.h"

namespace ombrelia::app {

struct TExportManyChoice {
  QString folder;  // trimmed
  int32_t first = 0, last = 0;
  TImageFormat format = ifAuto;
};

class TfrmOutPutDlg : public TCommandDialog {
public:
  using TRun = std::function<void(const TExportManyChoice&)>;
  explicit TfrmOutPutDlg(QWidget* parent = nullptr);

  // The range nStart to nStop, the format "自动"; the folder keeps the text
  // of the last use. run is called on "高速导出".
  void Open(int32_t nStart, int32_t nStop, IQuestions& questions, TRun run);

  TExportManyChoice Choice() const;

private:
  QLabel* m_FolderLabel = nullptr;  // named "RzLabel"
  TFolderEdit* m_FolderEdit = nullptr;  // named "EditFileDir"
  QSpinBox* m_FirstEdit = nullptr;  // named "EditX"
  QSpinBox* m_LastEdit = nullptr;  // named "EditY"
  QPushButton* m_CountEndButton = nullptr;  // "只计算结束编号", named "Button1"
  QPushButton* m_EndFromStartButton = nullptr;  // "根据起始计算结束编号", named "Button2"
  TRadioGroup* m_FormatGroup = nullptr;  // named "RadioGroupImageFormat"
  QLabel* m_AdviceLabel = nullptr;  // named "Label1"
  QPushButton* m_ExportButton = nullptr;  // "高速导出", named "BitBtnOK2"
  QPushButton* m_CloseButton = nullptr;  // named "BitBtnClose"

  void Button1Click();
  void Button2Click();
  void EditFileDirButtonClick();
  void BitBtnOK2Click();

  int32_t m_nCalcEnd = 0;
  IQuestions* m_Questions = nullptr;
  TRun m_Run;
};

}  // namespace ombrelia::app
