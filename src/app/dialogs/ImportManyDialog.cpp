/*
 * Builds the "批量导入图片" dialog. It chooses what to import (pictures with offsets, pictures, offsets
 * or blank images) and where from: a picture folder or a JSON sprite sheet, which share one path
 * field. It also sets the numbers, the mode, how offsets are got and, for a package, compression.
 * RadioGroup1Click re-derives the enabled controls and the label texts after any change of
 * content, mode or source. Open seeds the numbers and blocks in exec(); "确定" checks the numbers
 * and passes Choice() to the run callback, which starts the import as the dialog's job while the
 * caption shows its done/total count.
 */
#include "app/dialogs/ImportManyDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/dialogs/ControlNames.h"
#include "app/dialogs/NumberEdit.h"

namespace ombrelia::app {

namespace {
// The label texts live in functions because RadioGroup1Click sets them again on each change,
// swapping in "添加张数:" where a number is a count.
QString CaptionText() { return QCoreApplication::translate("ombrelia", "批量导入图片"); }
QString PictureFolderText() { return QCoreApplication::translate("ombrelia", "图片所在文件夹:"); }
QString FirstNumberText() { return QCoreApplication::translate("ombrelia", "起始编号:"); }
QString LastNumberText() { return QCoreApplication::translate("ombrelia", "结束编号:"); }
QString CountText() { return QCoreApplication::translate("ombrelia", "添加张数:"); }
QString SheetFileText() { return QCoreApplication::translate("ombrelia", "精灵表文件:"); }
}  // namespace

TfrmInPutManyDlg::TfrmInPutManyDlg(QWidget* parent) : TCommandDialog(CaptionText(), parent) {
  m_ContentGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "导入内容"),
                                {QCoreApplication::translate("ombrelia", "图片和坐标"), QCoreApplication::translate("ombrelia", "图片"), QCoreApplication::translate("ombrelia", "坐标"),
                                 QCoreApplication::translate("ombrelia", "空图片")},
                                4, this);
  m_ContentGroup->setObjectName(QStringLiteral("RadioGroup1"));

  auto* sourceRow = new QHBoxLayout;
  m_FolderSource = new QRadioButton(QCoreApplication::translate("ombrelia", "图片文件夹"), this);
  m_FolderSource->setObjectName(QStringLiteral("SourceFolder"));
  m_SheetSource = new QRadioButton(QCoreApplication::translate("ombrelia", "精灵表 (JSON)"), this);
  m_SheetSource->setObjectName(QStringLiteral("SourceSheet"));
  // The two source buttons are children of the dialog, while the offset buttons are children of
  // m_OffsetBox, so Qt's auto-exclusivity keeps the two pairs as separate choices.
  m_FolderSource->setChecked(true);
  sourceRow->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "来源:"), this));
  sourceRow->addWidget(m_FolderSource);
  sourceRow->addWidget(m_SheetSource);
  sourceRow->addStretch(1);

  m_FolderLabel = new QLabel(PictureFolderText(), this);
  m_FolderEdit = new TFolderEdit(QStringLiteral("EditFileDir"), this);

  m_NumbersBox = new QGroupBox(QCoreApplication::translate("ombrelia", "图片索引号"), this);
  m_FirstLabel = new QLabel(FirstNumberText(), m_NumbersBox);
  m_LastLabel = new QLabel(LastNumberText(), m_NumbersBox);
  m_FirstEdit = NewNumberEdit(QStringLiteral("EditX"), m_NumbersBox);
  m_LastEdit = NewNumberEdit(QStringLiteral("EditY"), m_NumbersBox);
  auto* numbers = new QHBoxLayout(m_NumbersBox);
  numbers->addWidget(m_FirstLabel);
  numbers->addWidget(m_FirstEdit, 1);
  numbers->addWidget(m_LastLabel);
  numbers->addWidget(m_LastEdit, 1);

  m_ModeGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "导入方式"),
                                {QCoreApplication::translate("ombrelia", "从尾部添加"), QCoreApplication::translate("ombrelia", "按编号插入"), QCoreApplication::translate("ombrelia", "按编号覆盖")},
                                3, this);
  m_ModeGroup->setObjectName(QStringLiteral("RadioGroup3"));

  m_OffsetBox = new QGroupBox(QCoreApplication::translate("ombrelia", "坐标获得方式"), this);
  m_OffsetFromFiles = new QRadioButton(QCoreApplication::translate("ombrelia", "同名坐标文件"), m_OffsetBox);
  m_OffsetTyped = new QRadioButton(QCoreApplication::translate("ombrelia", "相同坐标"), m_OffsetBox);
  m_OffsetFromFiles->setChecked(true);
  // Starts as "0,0"; Choice passes it trimmed whether or not "相同坐标" is checked.
  m_OffsetEdit = new QLineEdit(QStringLiteral("0,0"), m_OffsetBox);
  m_OffsetEdit->setObjectName(QStringLiteral("EditXY"));
  auto* offsets = new QHBoxLayout(m_OffsetBox);
  offsets->addWidget(m_OffsetFromFiles);
  offsets->addWidget(m_OffsetTyped);
  offsets->addWidget(m_OffsetEdit, 1);

  m_CompressGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "是否压缩"), {QCoreApplication::translate("ombrelia", "不压缩"), QCoreApplication::translate("ombrelia", "压缩")}, 4, this);
  m_CompressGroup->setObjectName(QStringLiteral("RadioGroup2"));

  auto* buttons = NewOkCancelRow(m_OkButton, m_CloseButton);

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(m_FolderLabel);
  folderRow->addWidget(m_FolderEdit, 1);

  auto* column = new QVBoxLayout(this);
  column->addWidget(m_ContentGroup);
  column->addLayout(sourceRow);
  column->addLayout(folderRow);
  column->addWidget(m_NumbersBox);
  column->addWidget(m_ModeGroup);
  column->addWidget(m_OffsetBox);
  column->addWidget(m_CompressGroup);
  column->addStretch();
  column->addLayout(buttons);
  column->addWidget(m_ProgressBar);

  AddWorkControl(m_OkButton);
  SetCancelButton(m_CloseButton);
  connect(m_ContentGroup, &TRadioGroup::ItemClicked, this, &TfrmInPutManyDlg::RadioGroup1Click);
  connect(m_ModeGroup, &TRadioGroup::ItemClicked, this, &TfrmInPutManyDlg::RadioGroup1Click);
  // toggled fires on both check and uncheck, and the two exclusive source buttons toggle together,
  // so this one connection catches every source change.
  connect(m_SheetSource, &QRadioButton::toggled, this, &TfrmInPutManyDlg::RadioGroup1Click);
  connect(m_FolderEdit->Button(), &QToolButton::clicked, this, &TfrmInPutManyDlg::EditFileDirButtonClick);
  connect(m_OkButton, &QPushButton::clicked, this, &TfrmInPutManyDlg::BitBtnOKClick);
  connect(m_CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  // The job's progress appears in the caption: 40 of 120 done gives "批量导入图片(40/120)".
  SetProgressShown([this](int64_t done, int64_t total) {
    setWindowTitle(QCoreApplication::translate("ombrelia", "批量导入图片(%1/%2)").arg(done).arg(total));
  });
  // This single call makes the enabled states and labels match the default content, mode and
  // source before the first Open.
  RadioGroup1Click();
  NameControls({{m_ContentGroup, "RadioGroup1"},
                {m_FolderSource, "SourceFolder"},
                {m_SheetSource, "SourceSheet"},
                {m_FolderLabel, "RzLabel"},
                {m_FolderEdit, "EditFileDir"},
                {m_NumbersBox, "GroupBox2"},
                {m_FirstLabel, "RzLabel1"},
                {m_LastLabel, "RzLabel2"},
                {m_FirstEdit, "EditX"},
                {m_LastEdit, "EditY"},
                {m_ModeGroup, "RadioGroup3"},
                {m_OffsetBox, "GroupBox4"},
                {m_OffsetFromFiles, "RadioButton1"},
                {m_OffsetTyped, "RadioButton2"},
                {m_OffsetEdit, "EditXY"},
                {m_CompressGroup, "RadioGroup2"},
                {m_OkButton, "BitBtnOK"},
                {m_CloseButton, "BitBtnClose"}});
}

void TfrmInPutManyDlg::Open(int32_t nIndex, int32_t imageCount, bool isPackage, IQuestions& questions, TRun run) {
  m_Questions = &questions;
  m_Run = std::move(run);
  m_ProgressBar->setRange(0, 100);
  m_ProgressBar->setValue(0);
  m_FirstEdit->setValue(nIndex);
  // The last number defaults to the library's last index, so 100 images give 99.
  m_LastEdit->setValue(imageCount - 1);
  m_CompressGroup->SetItems({QCoreApplication::translate("ombrelia", "不压缩"), QCoreApplication::translate("ombrelia", "压缩")});
  m_CompressGroup->setVisible(isPackage);
  // The compression group shows only for a package, and the dialog is taller with it.
  SetClientSize(345, isPackage ? 378 : 344);
  exec();
  m_Run = nullptr;
  m_Questions = nullptr;
}

TBatchImportOptions TfrmInPutManyDlg::Choice() const {
  TBatchImportOptions o;
  // Content and mode are item indexes cast to their enums, so the radio items must keep those
  // enums' order.
  o.content = TBatchContent(m_ContentGroup->ItemIndex());
  o.mode = TBatchMode(m_ModeGroup->ItemIndex());
  // A sheet gives pictures; offsets and blank images take no source.
  const bool sheet = FromSheet();
  // One field holds both kinds of path: with a sheet, the text goes to o.sheet and folder stays
  // empty; otherwise it goes to folder and sheet is not set here.
  o.folder = sheet ? std::string() : m_FolderEdit->text().toStdString();
  if (sheet) o.sheet = m_FolderEdit->text().toStdString();
  o.first = m_FirstEdit->value();
  o.last = m_LastEdit->value();
  o.offsetsFromFiles = m_OffsetFromFiles->isChecked();
  o.sameOffset = m_OffsetEdit->text().trimmed().toStdString();
  o.btEncr0 = uint8_t(m_CompressGroup->ItemIndex() == 1 ? 1 : 0);
  return o;
}

bool TfrmInPutManyDlg::FromSheet() const {
  const int content = m_ContentGroup->ItemIndex();
  // A checked sheet button counts only for the two picture contents; for offsets or blank images
  // the field is treated as a folder.
  return m_SheetSource->isChecked() && (content == bcPicturesAndOffsets || content == bcPictures);
}

void TfrmInPutManyDlg::RadioGroup1Click() {
  const int content = m_ContentGroup->ItemIndex();
  const bool pictures = content == bcPicturesAndOffsets || content == bcPictures;
  m_FolderSource->setEnabled(pictures);
  m_SheetSource->setEnabled(pictures);
  // With a sheet the offsets of the files are the pivots of its frames.
  m_OffsetFromFiles->setText(FromSheet() ? QCoreApplication::translate("ombrelia", "精灵表中心点") : QCoreApplication::translate("ombrelia", "同名坐标文件"));
  // The labels are reset first, so every path below starts from the plain texts and only the blank
  // branch replaces one with the count text.
  m_FirstLabel->setText(FirstNumberText());
  m_LastLabel->setText(LastNumberText());
  // Blank images read no files, so the path field and the offsets are off. The numbers depend on
  // the mode: append takes a count in the first field only, insert takes a position then a count,
  // and overwrite takes a first and last number.
  if (content == bcBlank) {
    m_FolderEdit->setEnabled(false);
    m_NumbersBox->setEnabled(true);
    m_CompressGroup->setEnabled(true);
    m_ModeGroup->setEnabled(true);
    m_OffsetBox->setEnabled(false);
    switch (m_ModeGroup->ItemIndex()) {
      case bmAppend:
        m_FirstLabel->setText(CountText());
        m_FirstEdit->setEnabled(true);
        m_LastEdit->setEnabled(false);
        break;
      case bmInsert:
        m_FirstEdit->setEnabled(true);
        m_LastEdit->setEnabled(true);
        m_LastLabel->setText(CountText());
        break;
      default:
        m_FirstEdit->setEnabled(true);
        m_LastEdit->setEnabled(true);
        break;
    }
    m_FolderLabel->setText(PictureFolderText());
    return;
  }
  // The mode part of the pictures and the offsets.
  switch (m_ModeGroup->ItemIndex()) {
    case bmAppend: m_NumbersBox->setEnabled(false); break;
    case bmInsert:
      m_NumbersBox->setEnabled(true);
      m_FirstEdit->setEnabled(true);
      m_LastEdit->setEnabled(false);
      break;
    default:
      m_NumbersBox->setEnabled(true);
      m_FirstEdit->setEnabled(true);
      m_LastEdit->setEnabled(true);
      break;
  }
  m_FolderEdit->setEnabled(true);
  // Offsets content sets the mode to overwrite and locks the mode group; any other content unlocks
  // it below.
  if (content == bcOffsets) {
    m_OffsetBox->setEnabled(true);
    m_ModeGroup->SetItemIndex(bmOverwrite);
    m_ModeGroup->setEnabled(false);
    m_FolderLabel->setText(QCoreApplication::translate("ombrelia", "坐标所在文件夹:"));
    return;
  }
  m_ModeGroup->setEnabled(true);
  m_OffsetBox->setEnabled(content == bcPicturesAndOffsets);
  // The offset box is usable only when offsets come with the pictures; the label names a sheet
  // file or a picture folder according to FromSheet().
  m_FolderLabel->setText(FromSheet() ? SheetFileText() : PictureFolderText());
}

void TfrmInPutManyDlg::EditFileDirButtonClick() {
  // Works only while Open has IQuestions set; a cancelled dialog leaves the field unchanged.
  if (!m_Questions) return;
  if (FromSheet()) {
    TFileDialogOptions options;
    options.title = QCoreApplication::translate("ombrelia", "打开精灵表");
    options.filter = QCoreApplication::translate("ombrelia", "精灵表 (*.json)");
    // The file dialog starts in the folder of the current text.
    options.directory = QFileInfo(m_FolderEdit->text()).absolutePath();
    if (auto answer = m_Questions->OpenFile(options)) m_FolderEdit->setText(answer->path);
    return;
  }
  if (auto folder = m_Questions->ChooseFolder(QCoreApplication::translate("ombrelia", "浏览文件夹"), m_FolderEdit->text()))
    m_FolderEdit->setText(*folder);
}

void TfrmInPutManyDlg::BitBtnOKClick() {
  if (Working() || !m_Run) return;
  // Ignored during a job or without a callback; numbers that fail NumbersInRange stop the click as
  // well.
  if (!NumbersInRange()) return;
  m_Run(Choice());
}

}  // namespace ombrelia::app
