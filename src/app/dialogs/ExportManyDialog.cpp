#include "app/dialogs/ExportManyDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/dialogs/NumberEdit.h"

namespace ombrelia::app {

TfrmOutPutDlg::TfrmOutPutDlg(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "批量导出图片"), parent) {
  RzLabel = new QLabel(QCoreApplication::translate("ombrelia", "图片所在文件夹:"), this);
  EditFileDir = new TFolderEdit(QStringLiteral("EditFileDir"), this);

  auto* numbers = new QGroupBox(QCoreApplication::translate("ombrelia", "图片编号"), this);
  EditX = NewNumberEdit(QStringLiteral("EditX"), numbers);
  EditY = NewNumberEdit(QStringLiteral("EditY"), numbers);
  Button1 = new QPushButton(QCoreApplication::translate("ombrelia", "只计算结束编号"), numbers);
  Button2 = new QPushButton(QCoreApplication::translate("ombrelia", "根据起始计算结束编号"), numbers);
  auto* grid = new QGridLayout(numbers);
  grid->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "起始编号:"), numbers), 0, 0);
  grid->addWidget(EditX, 0, 1);
  grid->addWidget(Button2, 0, 2);
  grid->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "结束编号:"), numbers), 1, 0);
  grid->addWidget(EditY, 1, 1);
  grid->addWidget(Button1, 1, 2);

  RadioGroupImageFormat = new TRadioGroup(
      QCoreApplication::translate("ombrelia", "导出文件格式"),
      {QStringLiteral("PNG"), QStringLiteral("BMP"), QStringLiteral("TGA"), QCoreApplication::translate("ombrelia", "自动")}, 4, this);
  RadioGroupImageFormat->setObjectName(QStringLiteral("RadioGroupImageFormat"));
  RadioGroupImageFormat->setToolTip(QCoreApplication::translate("ombrelia", "自动模式会根据存储的文件格式导出相应的文件格式"));
  RadioGroupImageFormat->SetItemIndex(ifAuto);

  Label1 = new QLabel(QCoreApplication::translate("ombrelia", "大批量导出文件时，\n尽量把其他程序全部关闭\n开始导出时，\n不要在操作电脑，等待导出完成"), this);
  Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

  BitBtnOK2 = new QPushButton(QCoreApplication::translate("ombrelia", "高速导出"), this);
  BitBtnClose = new QPushButton(QCoreApplication::translate("ombrelia", "取消"), this);
  BitBtnOK2->setDefault(true);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(BitBtnOK2);
  buttons->addWidget(BitBtnClose);
  buttons->addStretch();
  auto* adviceRow = new QHBoxLayout;
  adviceRow->addWidget(Label1, 1);
  adviceRow->addLayout(buttons);

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(RzLabel);
  folderRow->addWidget(EditFileDir, 1);

  auto* column = new QVBoxLayout(this);
  column->addLayout(folderRow);
  column->addWidget(numbers);
  column->addWidget(RadioGroupImageFormat);
  column->addLayout(adviceRow);
  column->addStretch();
  column->addWidget(m_ProgressBar);

  AddWorkControl(BitBtnOK2);
  SetCancelButton(BitBtnClose);
  connect(Button1, &QPushButton::clicked, this, &TfrmOutPutDlg::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmOutPutDlg::Button2Click);
  connect(EditFileDir->Button(), &QToolButton::clicked, this, &TfrmOutPutDlg::EditFileDirButtonClick);
  connect(BitBtnOK2, &QPushButton::clicked, this, &TfrmOutPutDlg::BitBtnOK2Click);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
  SetClientSize(380, 330);
}

void TfrmOutPutDlg::Open(int32_t nStart, int32_t nStop, IQuestions& questions, TRun run) {
  m_Questions = &questions;
  m_Run = std::move(run);
  m_nCalcEnd = 0;
  EditX->setValue(nStart);
  EditY->setValue(nStop);
  m_ProgressBar->setRange(0, 100);
  m_ProgressBar->setValue(0);
  RadioGroupImageFormat->SetItemIndex(ifAuto);
  exec();
  m_Run = nullptr;
  m_Questions = nullptr;
}

TExportManyChoice TfrmOutPutDlg::Choice() const {
  return {EditFileDir->text().trimmed(), EditX->value(), EditY->value(), TImageFormat(RadioGroupImageFormat->ItemIndex())};
}

void TfrmOutPutDlg::Button1Click() {
  m_nCalcEnd = m_nCalcEnd == 0 ? 359 : m_nCalcEnd + 360;
  EditY->setValue(m_nCalcEnd);
}

void TfrmOutPutDlg::Button2Click() {
  const int64_t last = int64_t(EditX->value()) + 359;
  EditY->setValue(int32_t(std::min<int64_t>(last, INT32_MAX)));
}

void TfrmOutPutDlg::EditFileDirButtonClick() {
  if (!m_Questions) return;
  if (auto folder = m_Questions->ChooseFolder(QCoreApplication::translate("ombrelia", "浏览文件夹"), EditFileDir->text()))
    EditFileDir->setText(*folder);
}

void TfrmOutPutDlg::BitBtnOK2Click() {
  if (Working() || !m_Run) return;
  if (!NumbersInRange()) return;
  const TExportManyChoice choice = Choice();
  if (choice.folder.isEmpty()) {
    if (m_Questions) m_Questions->Message(QCoreApplication::translate("ombrelia", "需要设置导出的文件目录 ！！！"));
    EditFileDir->setFocus();
    return;
  }
  m_ProgressBar->setRange(0, int(choice.last - choice.first + 1));
  m_ProgressBar->setValue(0);
  m_Run(choice);
}

}  // namespace ombrelia::app
