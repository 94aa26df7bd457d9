/*
 * Builds the "批量导出图片" dialog: a folder field with a browse button, first and last numbers with two
 * helpers that set the last number, the format group and the advice text. Open seeds the range,
 * resets the format to "自动" and blocks in exec(). "高速导出" checks the range and the folder, sizes
 * the progress bar to the image count and passes Choice() to the run callback, which starts the
 * export. The callback and the IQuestions pointer are set only while exec() runs.
 */
#include "app/dialogs/ExportManyDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/dialogs/ControlNames.h"
#include "app/dialogs/NumberEdit.h"

namespace ombrelia::app {

TfrmOutPutDlg::TfrmOutPutDlg(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "批量导出图片"), parent) {
  m_FolderLabel = new QLabel(QCoreApplication::translate("ombrelia", "图片所在文件夹:"), this);
  m_FolderEdit = new TFolderEdit(QStringLiteral("EditFileDir"), this);

  auto* numbers = new QGroupBox(QCoreApplication::translate("ombrelia", "图片编号"), this);
  m_FirstEdit = NewNumberEdit(QStringLiteral("EditX"), numbers);
  m_LastEdit = NewNumberEdit(QStringLiteral("EditY"), numbers);
  m_CountEndButton = new QPushButton(QCoreApplication::translate("ombrelia", "只计算结束编号"), numbers);
  m_EndFromStartButton = new QPushButton(QCoreApplication::translate("ombrelia", "根据起始计算结束编号"), numbers);
  auto* grid = new QGridLayout(numbers);
  grid->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "起始编号:"), numbers), 0, 0);
  grid->addWidget(m_FirstEdit, 0, 1);
  grid->addWidget(m_EndFromStartButton, 0, 2);
  grid->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "结束编号:"), numbers), 1, 0);
  grid->addWidget(m_LastEdit, 1, 1);
  grid->addWidget(m_CountEndButton, 1, 2);

  m_FormatGroup = new TRadioGroup(
      QCoreApplication::translate("ombrelia", "导出文件格式"),
      {QStringLiteral("PNG"), QStringLiteral("BMP"), QStringLiteral("TGA"), QCoreApplication::translate("ombrelia", "自动")}, 4, this);
  m_FormatGroup->setObjectName(QStringLiteral("RadioGroupImageFormat"));
  m_FormatGroup->setToolTip(QCoreApplication::translate("ombrelia", "自动模式会根据存储的文件格式导出相应的文件格式"));
  m_FormatGroup->SetItemIndex(ifAuto);

  m_AdviceLabel = new QLabel(QCoreApplication::translate("ombrelia", "大批量导出文件时，\n尽量把其他程序全部关闭\n开始导出时，\n不要在操作电脑，等待导出完成"), this);
  m_AdviceLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

  m_ExportButton = new QPushButton(QCoreApplication::translate("ombrelia", "高速导出"), this);
  m_CloseButton = new QPushButton(QCoreApplication::translate("ombrelia", "取消"), this);
  m_ExportButton->setDefault(true);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(m_ExportButton);
  buttons->addWidget(m_CloseButton);
  buttons->addStretch();
  auto* adviceRow = new QHBoxLayout;
  adviceRow->addWidget(m_AdviceLabel, 1);
  adviceRow->addLayout(buttons);

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(m_FolderLabel);
  folderRow->addWidget(m_FolderEdit, 1);

  auto* column = new QVBoxLayout(this);
  column->addLayout(folderRow);
  column->addWidget(numbers);
  column->addWidget(m_FormatGroup);
  column->addLayout(adviceRow);
  column->addStretch();
  column->addWidget(m_ProgressBar);

  AddWorkControl(m_ExportButton);
  SetCancelButton(m_CloseButton);
  connect(m_CountEndButton, &QPushButton::clicked, this, &TfrmOutPutDlg::Button1Click);
  connect(m_EndFromStartButton, &QPushButton::clicked, this, &TfrmOutPutDlg::Button2Click);
  connect(m_FolderEdit->Button(), &QToolButton::clicked, this, &TfrmOutPutDlg::EditFileDirButtonClick);
  connect(m_ExportButton, &QPushButton::clicked, this, &TfrmOutPutDlg::BitBtnOK2Click);
  connect(m_CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  SetClientSize(380, 330);
  NameControls({{m_FolderLabel, "RzLabel"},
                {m_FolderEdit, "EditFileDir"},
                {m_FirstEdit, "EditX"},
                {m_LastEdit, "EditY"},
                {m_CountEndButton, "Button1"},
                {m_EndFromStartButton, "Button2"},
                {m_FormatGroup, "RadioGroupImageFormat"},
                {m_AdviceLabel, "Label1"},
                {m_ExportButton, "BitBtnOK2"},
                {m_CloseButton, "BitBtnClose"}});
}

void TfrmOutPutDlg::Open(int32_t nStart, int32_t nStop, IQuestions& questions, TRun run) {
  m_Questions = &questions;
  m_Run = std::move(run);
  // Resetting the counter makes the first "只计算结束编号" press after each Open give 359 again.
  m_nCalcEnd = 0;
  m_FirstEdit->setValue(nStart);
  m_LastEdit->setValue(nStop);
  m_ProgressBar->setRange(0, 100);
  m_ProgressBar->setValue(0);
  // Only the format is reset here; the folder field keeps its last text.
  m_FormatGroup->SetItemIndex(ifAuto);
  exec();
  m_Run = nullptr;
  m_Questions = nullptr;
}

TExportManyChoice TfrmOutPutDlg::Choice() const {
  // The folder is trimmed, so "  /d  " yields "/d". The format is the item index cast to
  // TImageFormat, so the items PNG, BMP, TGA, 自动 must follow that enum's order.
  return {m_FolderEdit->text().trimmed(), m_FirstEdit->value(), m_LastEdit->value(), TImageFormat(m_FormatGroup->ItemIndex())};
}

void TfrmOutPutDlg::Button1Click() {
  // Steps through block ends regardless of the first number: 359, then 719, then 1079, adding 360
  // per press.
  m_nCalcEnd = m_nCalcEnd == 0 ? 359 : m_nCalcEnd + 360;
  m_LastEdit->setValue(m_nCalcEnd);
}

void TfrmOutPutDlg::Button2Click() {
  // Ends a 360-image block that starts at the first number, so 1000 gives 1359. The sum is taken
  // in 64 bits and capped at INT32_MAX, so a first number near the top cannot overflow.
  const int64_t last = int64_t(m_FirstEdit->value()) + 359;
  m_LastEdit->setValue(int32_t(std::min<int64_t>(last, INT32_MAX)));
}

void TfrmOutPutDlg::EditFileDirButtonClick() {
  // Without IQuestions (outside Open) the button does nothing; a cancelled folder choice keeps the
  // field as it was.
  if (!m_Questions) return;
  if (auto folder = m_Questions->ChooseFolder(QCoreApplication::translate("ombrelia", "浏览文件夹"), m_FolderEdit->text()))
    m_FolderEdit->setText(*folder);
}

void TfrmOutPutDlg::BitBtnOK2Click() {
  if (Working() || !m_Run) return;
  if (!NumbersInRange()) return;
  const TExportManyChoice choice = Choice();
  // A blank or all-space folder is refused before anything runs: the message shows and the focus
  // goes to the field.
  if (choice.folder.isEmpty()) {
    if (m_Questions) m_Questions->Message(QCoreApplication::translate("ombrelia", "需要设置导出的文件目录 ！！！"));
    m_FolderEdit->setFocus();
    return;
  }
  // The bar counts images and is set before m_Run, because the job reports against it; numbers 0
  // to 359 give a range of 0..360.
  m_ProgressBar->setRange(0, int(choice.last - choice.first + 1));
  m_ProgressBar->setValue(0);
  m_Run(choice);
}

}  // namespace ombrelia::app
