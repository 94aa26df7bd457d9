/*
 * Builds the conversion dialog: a single-file or batch mode, four conversion kinds, source and
 * target fields with browse buttons, a compression choice, a password box, and a row of a convert
 * button, a file counter and a close button. Open keeps the questions object, the fallback
 * password and the callback for the span of exec. The browse buttons need that questions object
 * and do nothing outside Open. The convert button gathers the controls into a TConvertChoice
 * through Choice and hands it to the callback. The command reports back through ShowFileCount and
 * ShowFileProgress.
 */
#include "app/dialogs/ConvertDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/dialogs/ControlNames.h"
#include "app/dialogs/FileNames.h"

namespace ombrelia::app {

namespace {
QString CaptionText() { return QCoreApplication::translate("ombrelia", "数据转换"); }
}

TfrmConvertDlg::TfrmConvertDlg(QWidget* parent) : TCommandDialog(CaptionText(), parent) {
  // Mode index 0 is single-file conversion and index 1 is batch conversion; Choice and both browse
  // handlers rely on this order.
  m_ModeGroup = new TRadioGroup(QString(), {QCoreApplication::translate("ombrelia", "单个文件转换"), QCoreApplication::translate("ombrelia", "批量文件转换")}, 2, this);
  m_ModeGroup->setObjectName(QStringLiteral("RadioGroupMode"));
  // The kind indices follow this order, and TConvertKind values such as ckWzlToPak are read
  // straight from ItemIndex.
  m_KindGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "转换类型"),
                               {QStringLiteral("Wil -> Pak"), QStringLiteral("Wis -> Pak"), QStringLiteral("Wzl -> Pak"),
                                QStringLiteral("Wil -> Wzl")},
                               3, this);
  m_KindGroup->setObjectName(QStringLiteral("RadioGroup"));
  // "Wzl -> Pak" is preselected.
  m_KindGroup->SetItemIndex(ckWzlToPak);

  m_SourceLabel = new QLabel(QCoreApplication::translate("ombrelia", "旧文件:"), this);
  m_SourceEdit = new TFolderEdit(QStringLiteral("EditFileDir"), this);
  m_TargetLabel = new QLabel(QCoreApplication::translate("ombrelia", "新文件:"), this);
  m_TargetEdit = new TFolderEdit(QStringLiteral("EditSaveDir"), this);
  auto* files = new QGridLayout;
  files->addWidget(m_SourceLabel, 0, 0);
  files->addWidget(m_SourceEdit, 0, 1);
  files->addWidget(m_TargetLabel, 1, 0);
  files->addWidget(m_TargetEdit, 1, 1);

  m_CompressGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "是否压缩"), {QCoreApplication::translate("ombrelia", "不压缩"), QCoreApplication::translate("ombrelia", "压缩")}, 4, this);
  m_CompressGroup->setObjectName(QStringLiteral("RadioGroup1"));
  // NewPasswordBox sets m_PasswordEdit to the field inside the box it returns.
  m_PasswordBox = NewPasswordBox(this, m_PasswordEdit);

  m_ConvertButton = new QPushButton(QCoreApplication::translate("ombrelia", "转换"), this);
  m_FileCountLabel = new QLabel(QStringLiteral("0/0"), this);
  m_FileCountLabel->setObjectName(QStringLiteral("LabelFileCount"));
  m_FileCountLabel->setAlignment(Qt::AlignCenter);
  m_CloseButton = new QPushButton(QCoreApplication::translate("ombrelia", "取消"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_ConvertButton);
  buttons->addWidget(m_FileCountLabel, 1);
  buttons->addWidget(m_CloseButton);

  auto* column = new QVBoxLayout(this);
  column->addWidget(m_ModeGroup);
  column->addWidget(m_KindGroup);
  column->addLayout(files);
  column->addWidget(m_CompressGroup);
  column->addWidget(m_PasswordBox);
  column->addStretch();
  column->addLayout(buttons);
  column->addWidget(m_ProgressBar);

  SetCancelButton(m_CloseButton);
  // While converting, these five controls are disabled; the close button stays enabled as the
  // cancel button.
  for (QWidget* control : {static_cast<QWidget*>(m_ConvertButton), static_cast<QWidget*>(m_KindGroup), static_cast<QWidget*>(m_SourceEdit),
                           static_cast<QWidget*>(m_TargetEdit), static_cast<QWidget*>(m_ModeGroup)})
    AddWorkControl(control);
  connect(m_KindGroup, &TRadioGroup::ItemClicked, this, &TfrmConvertDlg::RadioGroupClick);
  connect(m_SourceEdit->Button(), &QToolButton::clicked, this, &TfrmConvertDlg::EditFileDirButtonClick);
  connect(m_TargetEdit->Button(), &QToolButton::clicked, this, &TfrmConvertDlg::EditSaveDirButtonClick);
  connect(m_ConvertButton, &QPushButton::clicked, this, &TfrmConvertDlg::BitBtnOKClick);
  // Close goes through reject: when idle it closes the dialog, and while converting it asks the
  // job once to stop.
  connect(m_CloseButton, &QPushButton::clicked, this, &QDialog::reject);

  // The compression choice and the password serve the package kinds only.
  const bool package = IsPackageKind(TConvertKind(m_KindGroup->ItemIndex()));
  m_CompressGroup->setEnabled(package);
  m_PasswordBox->setEnabled(package);
  SetClientSize(308, 405);
  NameControls({{m_ModeGroup, "RadioGroupMode"},
                {m_KindGroup, "RadioGroup"},
                {m_SourceLabel, "RzLabelFile"},
                {m_SourceEdit, "EditFileDir"},
                {m_TargetLabel, "RzLabelSave"},
                {m_TargetEdit, "EditSaveDir"},
                {m_CompressGroup, "RadioGroup1"},
                {m_PasswordBox, "GroupBox1"},
                {m_PasswordEdit, "EditPassWord"},
                {m_ConvertButton, "BitBtnOK"},
                {m_FileCountLabel, "LabelFileCount"},
                {m_CloseButton, "BitBtnClose"}});
}

void TfrmConvertDlg::Open(IQuestions& questions, const QString& defaultPassword, TRun run) {
  m_Questions = &questions;
  m_sDefaultPassword = defaultPassword;
  // The field is filled with the fallback only on the first Open; later opens keep whatever the
  // user left in it.
  if (!m_boPasswordGiven) m_PasswordEdit->setText(defaultPassword);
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
  choice.folderMode = m_ModeGroup->ItemIndex() == 1;
  choice.kind = TConvertKind(m_KindGroup->ItemIndex());
  choice.source = m_SourceEdit->text().trimmed();
  choice.target = m_TargetEdit->text().trimmed();
  // An empty field yields the fallback password, though the field itself stays empty.
  choice.password = m_PasswordEdit->text().isEmpty() ? m_sDefaultPassword : m_PasswordEdit->text();
  // Only the second compression item, "压缩", gives 1; "不压缩" or no selection gives 0.
  choice.btEncr0 = uint8_t(m_CompressGroup->ItemIndex() == 1 ? 1 : 0);
  return choice;
}

void TfrmConvertDlg::ShowFileCount(int number, int count) {
  // A count of zero or less leaves the label as it was, so "0/0" stays until a real count arrives.
  if (count > 0) m_FileCountLabel->setText(QStringLiteral("%1/%2").arg(number).arg(count));
}

void TfrmConvertDlg::FocusFolder(bool target) { (target ? m_TargetEdit : m_SourceEdit)->setFocus(); }

void TfrmConvertDlg::ShowFileProgress(const QString& name, int done, int total) {
  // A negative total makes the maximum 0, and done is capped at the maximum. The title names the
  // file and the count, for example "a.wil 数据转换(3/10)", until Open resets it.
  if (m_ProgressBar->maximum() != total) m_ProgressBar->setMaximum(std::max(total, 0));
  m_ProgressBar->setValue(std::min(done, m_ProgressBar->maximum()));
  setWindowTitle(QCoreApplication::translate("ombrelia", "%1 数据转换(%2/%3)").arg(name).arg(done).arg(total));
}

QString TfrmConvertDlg::TargetExtensionText() const {
  return QString::fromLatin1(TargetExtension(TConvertKind(m_KindGroup->ItemIndex())));
}

void TfrmConvertDlg::RadioGroupClick() {
  // In single-file mode the target's extension follows the newly chosen kind; in batch mode the
  // target folder is left as typed.
  if (m_ModeGroup->ItemIndex() == 0) m_TargetEdit->setText(WithExtension(m_TargetEdit->text(), TargetExtensionText()));
  const bool package = IsPackageKind(TConvertKind(m_KindGroup->ItemIndex()));
  // Both boxes are shown again on every click, and then only the package kinds enable them.
  m_CompressGroup->setVisible(true);
  m_PasswordBox->setVisible(true);
  m_CompressGroup->setEnabled(package);
  m_PasswordBox->setEnabled(package);
}

void TfrmConvertDlg::EditFileDirButtonClick() {
  if (!m_Questions) return;
  // In batch mode both fields take folders rather than files.
  if (m_ModeGroup->ItemIndex() == 1) {
    if (auto folder = m_Questions->ChooseFolder(QCoreApplication::translate("ombrelia", "浏览文件夹"), QString())) m_SourceEdit->setText(*folder);
    return;
  }
  TFileDialogOptions options;
  // The filter follows the kind; "Wil -> Pak" and "Wil -> Wzl" both fall to the default Wil
  // filter.
  switch (m_KindGroup->ItemIndex()) {
    case ckWisToPak: options.filter = QCoreApplication::translate("ombrelia", "Wis资源文件 文件 (*.Wis)"); break;
    case ckWzlToPak: options.filter = QCoreApplication::translate("ombrelia", "Wzl资源文件 文件 (*.Wzl)"); break;
    default: options.filter = QCoreApplication::translate("ombrelia", "Wil资源文件 文件 (*.Wil)"); break;
  }
  if (auto answer = m_Questions->OpenFile(options)) {
    m_SourceEdit->setText(answer->path);
    // Picking a source also proposes a target of the same path with the kind's extension.
    m_TargetEdit->setText(WithExtension(answer->path, TargetExtensionText()));
  }
}

void TfrmConvertDlg::EditSaveDirButtonClick() {
  if (!m_Questions) return;
  if (m_ModeGroup->ItemIndex() == 1) {
    if (auto folder = m_Questions->ChooseFolder(QCoreApplication::translate("ombrelia", "浏览文件夹"), QString())) m_TargetEdit->setText(*folder);
    return;
  }
  TFileDialogOptions options;
  options.title = QCoreApplication::translate("ombrelia", "创建Data文件");
  options.defaultSuffix = QStringLiteral("Data");
  // Package kinds save to a Pak filter whose caption carries kMakerWebAddress; "Wil -> Wzl" saves
  // to a Wzl filter.
  options.filter = IsPackageKind(TConvertKind(m_KindGroup->ItemIndex()))
                       ? QCoreApplication::translate("ombrelia", "[%1] 资源文件 文件 (*.Pak)").arg(kMakerWebAddress)
                       : QCoreApplication::translate("ombrelia", "Wzl资源文件 文件 (*.Wzl)");
  options.proposedName = m_SourceEdit->text();
  // The chosen path still goes through WithExtension, so the kind's extension replaces the
  // dialog's "Data" suffix.
  if (auto answer = m_Questions->SaveFile(options))
    m_TargetEdit->setText(WithExtension(answer->path, TargetExtensionText()));
}

void TfrmConvertDlg::BitBtnOKClick() {
  // A click while converting, or outside Open where m_Run is empty, is ignored.
  if (Working() || !m_Run) return;
  m_Run(Choice());
}

}  // namespace ombrelia::app
