#include "app/dialogs/ImportManyDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/dialogs/NumberEdit.h"

namespace ombrelia::app {

namespace {
QString CaptionText() { return QCoreApplication::translate("ombrelia", "批量导入图片"); }
QString PictureFolderText() { return QCoreApplication::translate("ombrelia", "图片所在文件夹:"); }
QString FirstNumberText() { return QCoreApplication::translate("ombrelia", "起始编号:"); }
QString LastNumberText() { return QCoreApplication::translate("ombrelia", "结束编号:"); }
QString CountText() { return QCoreApplication::translate("ombrelia", "添加张数:"); }
QString SheetFileText() { return QCoreApplication::translate("ombrelia", "精灵表文件:"); }
}  // namespace

TfrmInPutManyDlg::TfrmInPutManyDlg(QWidget* parent) : TCommandDialog(CaptionText(), parent) {
  RadioGroup1 = new TRadioGroup(QCoreApplication::translate("ombrelia", "导入内容"),
                                {QCoreApplication::translate("ombrelia", "图片和坐标"), QCoreApplication::translate("ombrelia", "图片"), QCoreApplication::translate("ombrelia", "坐标"),
                                 QCoreApplication::translate("ombrelia", "空图片")},
                                4, this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));

  auto* sourceRow = new QHBoxLayout;
  SourceFolder = new QRadioButton(QCoreApplication::translate("ombrelia", "图片文件夹"), this);
  SourceFolder->setObjectName(QStringLiteral("SourceFolder"));
  SourceSheet = new QRadioButton(QCoreApplication::translate("ombrelia", "精灵表 (JSON)"), this);
  SourceSheet->setObjectName(QStringLiteral("SourceSheet"));
  SourceFolder->setChecked(true);
  sourceRow->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "来源:"), this));
  sourceRow->addWidget(SourceFolder);
  sourceRow->addWidget(SourceSheet);
  sourceRow->addStretch(1);

  RzLabel = new QLabel(PictureFolderText(), this);
  EditFileDir = new TFolderEdit(QStringLiteral("EditFileDir"), this);

  GroupBox2 = new QGroupBox(QCoreApplication::translate("ombrelia", "图片索引号"), this);
  RzLabel1 = new QLabel(FirstNumberText(), GroupBox2);
  RzLabel2 = new QLabel(LastNumberText(), GroupBox2);
  EditX = NewNumberEdit(QStringLiteral("EditX"), GroupBox2);
  EditY = NewNumberEdit(QStringLiteral("EditY"), GroupBox2);
  auto* numbers = new QHBoxLayout(GroupBox2);
  numbers->addWidget(RzLabel1);
  numbers->addWidget(EditX, 1);
  numbers->addWidget(RzLabel2);
  numbers->addWidget(EditY, 1);

  RadioGroup3 = new TRadioGroup(QCoreApplication::translate("ombrelia", "导入方式"),
                                {QCoreApplication::translate("ombrelia", "从尾部添加"), QCoreApplication::translate("ombrelia", "按编号插入"), QCoreApplication::translate("ombrelia", "按编号覆盖")},
                                3, this);
  RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));

  GroupBox4 = new QGroupBox(QCoreApplication::translate("ombrelia", "坐标获得方式"), this);
  RadioButton1 = new QRadioButton(QCoreApplication::translate("ombrelia", "同名坐标文件"), GroupBox4);
  RadioButton2 = new QRadioButton(QCoreApplication::translate("ombrelia", "相同坐标"), GroupBox4);
  RadioButton1->setChecked(true);
  EditXY = new QLineEdit(QStringLiteral("0,0"), GroupBox4);
  EditXY->setObjectName(QStringLiteral("EditXY"));
  auto* offsets = new QHBoxLayout(GroupBox4);
  offsets->addWidget(RadioButton1);
  offsets->addWidget(RadioButton2);
  offsets->addWidget(EditXY, 1);

  RadioGroup2 = new TRadioGroup(QCoreApplication::translate("ombrelia", "是否压缩"), {QCoreApplication::translate("ombrelia", "不压缩"), QCoreApplication::translate("ombrelia", "压缩")}, 4, this);
  RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));

  auto* buttons = NewOkCancelRow(BitBtnOK, BitBtnClose);

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(RzLabel);
  folderRow->addWidget(EditFileDir, 1);

  auto* column = new QVBoxLayout(this);
  column->addWidget(RadioGroup1);
  column->addLayout(sourceRow);
  column->addLayout(folderRow);
  column->addWidget(GroupBox2);
  column->addWidget(RadioGroup3);
  column->addWidget(GroupBox4);
  column->addWidget(RadioGroup2);
  column->addStretch();
  column->addLayout(buttons);
  column->addWidget(m_ProgressBar);

  AddWorkControl(BitBtnOK);
  SetCancelButton(BitBtnClose);
  connect(RadioGroup1, &TRadioGroup::ItemClicked, this, &TfrmInPutManyDlg::RadioGroup1Click);
  connect(RadioGroup3, &TRadioGroup::ItemClicked, this, &TfrmInPutManyDlg::RadioGroup1Click);
  connect(SourceSheet, &QRadioButton::toggled, this, &TfrmInPutManyDlg::RadioGroup1Click);
  connect(EditFileDir->Button(), &QToolButton::clicked, this, &TfrmInPutManyDlg::EditFileDirButtonClick);
  connect(BitBtnOK, &QPushButton::clicked, this, &TfrmInPutManyDlg::BitBtnOKClick);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
  SetProgressShown([this](int64_t done, int64_t total) {
    setWindowTitle(QCoreApplication::translate("ombrelia", "批量导入图片(%1/%2)").arg(done).arg(total));
  });
  RadioGroup1Click();
}

void TfrmInPutManyDlg::Open(int32_t nIndex, int32_t imageCount, bool isPackage, IQuestions& questions, TRun run) {
  m_Questions = &questions;
  m_Run = std::move(run);
  m_ProgressBar->setRange(0, 100);
  m_ProgressBar->setValue(0);
  EditX->setValue(nIndex);
  EditY->setValue(imageCount - 1);
  RadioGroup2->SetItems({QCoreApplication::translate("ombrelia", "不压缩"), QCoreApplication::translate("ombrelia", "压缩")});
  RadioGroup2->setVisible(isPackage);
  SetClientSize(345, isPackage ? 378 : 344);
  exec();
  m_Run = nullptr;
  m_Questions = nullptr;
}

TBatchImportOptions TfrmInPutManyDlg::Choice() const {
  TBatchImportOptions o;
  o.content = TBatchContent(RadioGroup1->ItemIndex());
  o.mode = TBatchMode(RadioGroup3->ItemIndex());
  // A sheet gives pictures; offsets and blank images take no source.
  const bool sheet = FromSheet();
  o.folder = sheet ? std::string() : EditFileDir->text().toStdString();
  if (sheet) o.sheet = EditFileDir->text().toStdString();
  o.first = EditX->value();
  o.last = EditY->value();
  o.offsetsFromFiles = RadioButton1->isChecked();
  o.sameOffset = EditXY->text().trimmed().toStdString();
  o.btEncr0 = uint8_t(RadioGroup2->ItemIndex() == 1 ? 1 : 0);
  return o;
}

bool TfrmInPutManyDlg::FromSheet() const {
  const int content = RadioGroup1->ItemIndex();
  return SourceSheet->isChecked() && (content == bcPicturesAndOffsets || content == bcPictures);
}

void TfrmInPutManyDlg::RadioGroup1Click() {
  const int content = RadioGroup1->ItemIndex();
  const bool pictures = content == bcPicturesAndOffsets || content == bcPictures;
  SourceFolder->setEnabled(pictures);
  SourceSheet->setEnabled(pictures);
  // With a sheet the offsets of the files are the pivots of its frames.
  RadioButton1->setText(FromSheet() ? QCoreApplication::translate("ombrelia", "精灵表中心点") : QCoreApplication::translate("ombrelia", "同名坐标文件"));
  RzLabel1->setText(FirstNumberText());
  RzLabel2->setText(LastNumberText());
  if (content == bcBlank) {
    EditFileDir->setEnabled(false);
    GroupBox2->setEnabled(true);
    RadioGroup2->setEnabled(true);
    RadioGroup3->setEnabled(true);
    GroupBox4->setEnabled(false);
    switch (RadioGroup3->ItemIndex()) {
      case bmAppend:
        RzLabel1->setText(CountText());
        EditX->setEnabled(true);
        EditY->setEnabled(false);
        break;
      case bmInsert:
        EditX->setEnabled(true);
        EditY->setEnabled(true);
        RzLabel2->setText(CountText());
        break;
      default:
        EditX->setEnabled(true);
        EditY->setEnabled(true);
        break;
    }
    RzLabel->setText(PictureFolderText());
    return;
  }
  // The mode part of the pictures and the offsets.
  switch (RadioGroup3->ItemIndex()) {
    case bmAppend: GroupBox2->setEnabled(false); break;
    case bmInsert:
      GroupBox2->setEnabled(true);
      EditX->setEnabled(true);
      EditY->setEnabled(false);
      break;
    default:
      GroupBox2->setEnabled(true);
      EditX->setEnabled(true);
      EditY->setEnabled(true);
      break;
  }
  EditFileDir->setEnabled(true);
  if (content == bcOffsets) {
    GroupBox4->setEnabled(true);
    RadioGroup3->SetItemIndex(bmOverwrite);
    RadioGroup3->setEnabled(false);
    RzLabel->setText(QCoreApplication::translate("ombrelia", "坐标所在文件夹:"));
    return;
  }
  RadioGroup3->setEnabled(true);
  GroupBox4->setEnabled(content == bcPicturesAndOffsets);
  RzLabel->setText(FromSheet() ? SheetFileText() : PictureFolderText());
}

void TfrmInPutManyDlg::EditFileDirButtonClick() {
  if (!m_Questions) return;
  if (FromSheet()) {
    TFileDialogOptions options;
    options.title = QCoreApplication::translate("ombrelia", "打开精灵表");
    options.filter = QCoreApplication::translate("ombrelia", "精灵表 (*.json)");
    options.directory = QFileInfo(EditFileDir->text()).absolutePath();
    if (auto answer = m_Questions->OpenFile(options)) EditFileDir->setText(answer->path);
    return;
  }
  if (auto folder = m_Questions->ChooseFolder(QCoreApplication::translate("ombrelia", "浏览文件夹"), EditFileDir->text()))
    EditFileDir->setText(*folder);
}

void TfrmInPutManyDlg::BitBtnOKClick() {
  if (Working() || !m_Run) return;
  if (!NumbersInRange()) return;
  m_Run(Choice());
}

}  // namespace ombrelia::app
