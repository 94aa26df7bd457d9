#include "app/dialogs/ConvertDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/dialogs/FileNames.h"

namespace ombrelia::app {

namespace {
QString CaptionText() { return QCoreApplication::translate("ombrelia", "数据转换"); }
}

TfrmConvertDlg::TfrmConvertDlg(QWidget* parent) : TCommandDialog(CaptionText(), parent) {
  RadioGroupMode = new TRadioGroup(QString(), {QCoreApplication::translate("ombrelia", "单个文件转换"), QCoreApplication::translate("ombrelia", "批量文件转换")}, 2, this);
  RadioGroupMode->setObjectName(QStringLiteral("RadioGroupMode"));
  RadioGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "转换类型"),
                               {QStringLiteral("Wil -> Pak"), QStringLiteral("Wis -> Pak"), QStringLiteral("Wzl -> Pak"),
                                QStringLiteral("Wil -> Wzl")},
                               3, this);
  RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
  RadioGroup->SetItemIndex(ckWzlToPak);

  RzLabelFile = new QLabel(QCoreApplication::translate("ombrelia", "旧文件:"), this);
  EditFileDir = new TFolderEdit(QStringLiteral("EditFileDir"), this);
  RzLabelSave = new QLabel(QCoreApplication::translate("ombrelia", "新文件:"), this);
  EditSaveDir = new TFolderEdit(QStringLiteral("EditSaveDir"), this);
  auto* files = new QGridLayout;
  files->addWidget(RzLabelFile, 0, 0);
  files->addWidget(EditFileDir, 0, 1);
  files->addWidget(RzLabelSave, 1, 0);
  files->addWidget(EditSaveDir, 1, 1);

  RadioGroup1 = new TRadioGroup(QCoreApplication::translate("ombrelia", "是否压缩"), {QCoreApplication::translate("ombrelia", "不压缩"), QCoreApplication::translate("ombrelia", "压缩")}, 4, this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  GroupBox1 = new QGroupBox(QCoreApplication::translate("ombrelia", "设置密码"), this);
  EditPassWord = new TPasswordEdit(QString(), GroupBox1);
  EditPassWord->setObjectName(QStringLiteral("EditPassWord"));
  auto* passwordRow = new QHBoxLayout(GroupBox1);
  passwordRow->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "密码:"), GroupBox1));
  passwordRow->addWidget(EditPassWord, 1);

  BitBtnOK = new QPushButton(QCoreApplication::translate("ombrelia", "转换"), this);
  LabelFileCount = new QLabel(QStringLiteral("0/0"), this);
  LabelFileCount->setObjectName(QStringLiteral("LabelFileCount"));
  LabelFileCount->setAlignment(Qt::AlignCenter);
  BitBtnClose = new QPushButton(QCoreApplication::translate("ombrelia", "取消"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(LabelFileCount, 1);
  buttons->addWidget(BitBtnClose);

  auto* column = new QVBoxLayout(this);
  column->addWidget(RadioGroupMode);
  column->addWidget(RadioGroup);
  column->addLayout(files);
  column->addWidget(RadioGroup1);
  column->addWidget(GroupBox1);
  column->addStretch();
  column->addLayout(buttons);
  column->addWidget(m_ProgressBar);

  SetCancelButton(BitBtnClose);
  for (QWidget* control : {static_cast<QWidget*>(BitBtnOK), static_cast<QWidget*>(RadioGroup), static_cast<QWidget*>(EditFileDir),
                           static_cast<QWidget*>(EditSaveDir), static_cast<QWidget*>(RadioGroupMode)})
    AddWorkControl(control);
  connect(RadioGroup, &TRadioGroup::ItemClicked, this, &TfrmConvertDlg::RadioGroupClick);
  connect(EditFileDir->Button(), &QToolButton::clicked, this, &TfrmConvertDlg::EditFileDirButtonClick);
  connect(EditSaveDir->Button(), &QToolButton::clicked, this, &TfrmConvertDlg::EditSaveDirButtonClick);
  connect(BitBtnOK, &QPushButton::clicked, this, &TfrmConvertDlg::BitBtnOKClick);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);

  // The compression choice and the password serve the package kinds only.
  const bool package = IsPackageKind(TConvertKind(RadioGroup->ItemIndex()));
  RadioGroup1->setEnabled(package);
  GroupBox1->setEnabled(package);
  SetClientSize(308, 405);
}

void TfrmConvertDlg::Open(IQuestions& questions, const QString& defaultPassword, TRun run) {
  m_Questions = &questions;
  m_sDefaultPassword = defaultPassword;
  if (!m_boPasswordGiven) EditPassWord->setText(defaultPassword);
  m_boPasswordGiven = true;
  m_Run = std::move(run);
  setWindowTitle(CaptionText());
  m_ProgressBar->setValue(0);
  exec();
  m_Run = nullptr;
  m_Questions = nullptr;
}

TConvertChoice TfrmConvertDlg::Choice() const {
  TConvertChoice choice;
  choice.folderMode = RadioGroupMode->ItemIndex() == 1;
  choice.kind = TConvertKind(RadioGroup->ItemIndex());
  choice.source = EditFileDir->text().trimmed();
  choice.target = EditSaveDir->text().trimmed();
  choice.password = EditPassWord->text().isEmpty() ? m_sDefaultPassword : EditPassWord->text();
  choice.btEncr0 = uint8_t(RadioGroup1->ItemIndex() == 1 ? 1 : 0);
  return choice;
}

void TfrmConvertDlg::ShowFileCount(int number, int count) {
  if (count > 0) LabelFileCount->setText(QStringLiteral("%1/%2").arg(number).arg(count));
}

void TfrmConvertDlg::FocusFolder(bool target) { (target ? EditSaveDir : EditFileDir)->setFocus(); }

void TfrmConvertDlg::ShowFileProgress(const QString& name, int done, int total) {
  if (m_ProgressBar->maximum() != total) m_ProgressBar->setMaximum(std::max(total, 0));
  m_ProgressBar->setValue(std::min(done, m_ProgressBar->maximum()));
  setWindowTitle(QCoreApplication::translate("ombrelia", "%1 数据转换(%2/%3)").arg(name).arg(done).arg(total));
}

QString TfrmConvertDlg::TargetExtensionText() const {
  return QString::fromLatin1(TargetExtension(TConvertKind(RadioGroup->ItemIndex())));
}

void TfrmConvertDlg::RadioGroupClick() {
  if (RadioGroupMode->ItemIndex() == 0) EditSaveDir->setText(WithExtension(EditSaveDir->text(), TargetExtensionText()));
  const bool package = IsPackageKind(TConvertKind(RadioGroup->ItemIndex()));
  RadioGroup1->setVisible(true);
  GroupBox1->setVisible(true);
  RadioGroup1->setEnabled(package);
  GroupBox1->setEnabled(package);
}

void TfrmConvertDlg::EditFileDirButtonClick() {
  if (!m_Questions) return;
  if (RadioGroupMode->ItemIndex() == 1) {
    if (auto folder = m_Questions->ChooseFolder(QCoreApplication::translate("ombrelia", "浏览文件夹"), QString())) EditFileDir->setText(*folder);
    return;
  }
  TFileDialogOptions options;
  switch (RadioGroup->ItemIndex()) {
    case ckWisToPak: options.filter = QCoreApplication::translate("ombrelia", "Wis资源文件 文件 (*.Wis)"); break;
    case ckWzlToPak: options.filter = QCoreApplication::translate("ombrelia", "Wzl资源文件 文件 (*.Wzl)"); break;
    default: options.filter = QCoreApplication::translate("ombrelia", "Wil资源文件 文件 (*.Wil)"); break;
  }
  if (auto answer = m_Questions->OpenFile(options)) {
    EditFileDir->setText(answer->path);
    EditSaveDir->setText(WithExtension(answer->path, TargetExtensionText()));
  }
}

void TfrmConvertDlg::EditSaveDirButtonClick() {
  if (!m_Questions) return;
  if (RadioGroupMode->ItemIndex() == 1) {
    if (auto folder = m_Questions->ChooseFolder(QCoreApplication::translate("ombrelia", "浏览文件夹"), QString())) EditSaveDir->setText(*folder);
    return;
  }
  TFileDialogOptions options;
  options.title = QCoreApplication::translate("ombrelia", "创建Data文件");
  options.defaultSuffix = QStringLiteral("Data");
  options.filter = IsPackageKind(TConvertKind(RadioGroup->ItemIndex()))
                       ? QCoreApplication::translate("ombrelia", "[%1] 资源文件 文件 (*.Pak)").arg(kMakerWebAddress)
                       : QCoreApplication::translate("ombrelia", "Wzl资源文件 文件 (*.Wzl)");
  options.proposedName = EditFileDir->text();
  if (auto answer = m_Questions->SaveFile(options))
    EditSaveDir->setText(WithExtension(answer->path, TargetExtensionText()));
}

void TfrmConvertDlg::BitBtnOKClick() {
  if (Working() || !m_Run) return;
  m_Run(Choice());
}

}  // namespace ombrelia::app
