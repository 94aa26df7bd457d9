// "数据转换": converts one library file, or every library of a kind in a
// folder, into a package or a WZL library. The dialog holds the mode, the
// kind, the source and target fields with their browse buttons, the
// compression choice and the package password; pressing "转换" hands the
// choice to the command, which starts the conversion as the dialog's job (RunJob);
// the dialog shows the file counter, the file and image in its caption and
// the progress, refuses to close, and "取消" (or Esc) stops the conversion.
// The dialog stays open afterwards and keeps its fields.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "app/Questions.h"
#include "app/dialogs/CommandDialog.h"
#include "app/dialogs/FolderEdit.h"
#include "app/dialogs/PasswordEdit.h"
#include "app/dialogs/RadioGroup.h"
#include "transfers/ConvertLibrary.h"

namespace ombrelia::app {

struct TConvertChoice {
  bool folderMode = false;  // "批量文件转换"
  TConvertKind kind = ckWzlToPak;
  QString source, target;   // files (one file) or folders; trimmed
  QString password;         // the default one when typed empty
  uint8_t btEncr0 = 0;      // "压缩"
};

class TfrmConvertDlg : public TCommandDialog {
public:
  using TRun = std::function<void(const TConvertChoice&)>;
  explicit TfrmConvertDlg(QWidget* parent = nullptr);

  // Resets the caption and the progress and shows the dialog; run is called
  // on "转换". defaultPassword stands in for an empty password field.
  void Open(IQuestions& questions, const QString& defaultPassword, TRun run);

  TConvertChoice Choice() const;
  // The progress of one file: the caption names the file and the image.
  void ShowFileProgress(const QString& name, int done, int total);
  // "number/count" beside the buttons (a folder's files; 0/1 or 1/1 for
  // one file); nothing while count is 0.
  void ShowFileCount(int number, int count);
  // The focus in the source (or target) folder's field, which is missing.
  void FocusFolder(bool target);

private:
  TRadioGroup* m_ModeGroup = nullptr;  // named "RadioGroupMode"
  TRadioGroup* m_KindGroup = nullptr;  // "转换类型", named "RadioGroup"
  QLabel* m_SourceLabel = nullptr;  // named "RzLabelFile"
  TFolderEdit* m_SourceEdit = nullptr;  // named "EditFileDir"
  QLabel* m_TargetLabel = nullptr;  // named "RzLabelSave"
  TFolderEdit* m_TargetEdit = nullptr;  // named "EditSaveDir"
  TRadioGroup* m_CompressGroup = nullptr;  // "是否压缩", named "RadioGroup1"
  QGroupBox* m_PasswordBox = nullptr;  // "设置密码", named "GroupBox1"
  TPasswordEdit* m_PasswordEdit = nullptr;  // named "EditPassWord"
  QPushButton* m_ConvertButton = nullptr;  // named "BitBtnOK"
  QLabel* m_FileCountLabel = nullptr;  // named "LabelFileCount"
  QPushButton* m_CloseButton = nullptr;  // named "BitBtnClose"

  void RadioGroupClick();
  void EditFileDirButtonClick();
  void EditSaveDirButtonClick();
  void BitBtnOKClick();
  QString TargetExtensionText() const;

  IQuestions* m_Questions = nullptr;
  QString m_sDefaultPassword;  // from the settings, given with each Open
  bool m_boPasswordGiven = false;  // the field holds it from the first Open on
  TRun m_Run;
};

}  // namespace ombrelia::app
