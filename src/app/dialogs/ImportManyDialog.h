// "批量导入图片": what to import (pictures with their offset files, pictures,
// offsets, blank images), from which folder or sprite sheet (its JSON atlas:
// the frames, with the offsets of their pivots), where to (append, insert at a
// number, overwrite from a number), the offset source and, for a package,
// compression. Pressing "确定" hands the choice to the command, which imports
// as a job of the dialog, with its progress bar and the count in the caption
// ("取消" or Esc stops it; the dialog refuses to close meanwhile); then the
// dialog closes. Every field keeps its
// value from one use to the next.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>

#include "app/Questions.h"
#include "app/dialogs/CommandDialog.h"
#include "app/dialogs/FolderEdit.h"
#include "app/dialogs/RadioGroup.h"
#include "transfers/BatchImport.h"

namespace ombrelia::app {

class TfrmInPutManyDlg : public TCommandDialog {
public:
  using TRun = std::function<void(const TBatchImportOptions&)>;
  explicit TfrmInPutManyDlg(QWidget* parent = nullptr);

  // nIndex: the selected image; imageCount: the open library's images (the
  // last number starts at the last image). run is called on "确定".
  void Open(int32_t nIndex, int32_t imageCount, bool isPackage, IQuestions& questions, TRun run);

  // The choice as the fields hold it.
  TBatchImportOptions Choice() const;

private:
  TRadioGroup* m_ContentGroup = nullptr;  // "导入内容", named "RadioGroup1"
  QRadioButton* m_FolderSource = nullptr;  // "来源": a folder of pictures, named "SourceFolder"
  QRadioButton* m_SheetSource = nullptr;  // or a sprite sheet's atlas, named "SourceSheet"
  QLabel* m_FolderLabel = nullptr;  // named "RzLabel"
  TFolderEdit* m_FolderEdit = nullptr;  // named "EditFileDir"
  QGroupBox* m_NumbersBox = nullptr;  // named "GroupBox2"
  QLabel* m_FirstLabel = nullptr;  // named "RzLabel1"
  QLabel* m_LastLabel = nullptr;  // named "RzLabel2"
  QSpinBox* m_FirstEdit = nullptr;  // named "EditX"
  QSpinBox* m_LastEdit = nullptr;  // named "EditY"
  TRadioGroup* m_ModeGroup = nullptr;  // "导入方式", named "RadioGroup3"
  QGroupBox* m_OffsetBox = nullptr;  // named "GroupBox4"
  QRadioButton* m_OffsetFromFiles = nullptr;  // named "RadioButton1"
  QRadioButton* m_OffsetTyped = nullptr;  // named "RadioButton2"
  QLineEdit* m_OffsetEdit = nullptr;  // named "EditXY"
  TRadioGroup* m_CompressGroup = nullptr;  // "是否压缩", named "RadioGroup2"
  QPushButton* m_OkButton = nullptr;  // named "BitBtnOK"
  QPushButton* m_CloseButton = nullptr;  // named "BitBtnClose"

  // Pictures from a sprite sheet: the sheet is chosen and pictures are imported.
  bool FromSheet() const;
  void RadioGroup1Click();
  void EditFileDirButtonClick();
  void BitBtnOKClick();

  IQuestions* m_Questions = nullptr;
  TRun m_Run;
};

}  // namespace ombrelia::app
