/*
 * Builds and runs the "删除图片" dialog. Open seeds both numbers, clears the progress bar and blocks
 * in exec(). "确定" passes the range and mode to the run callback, which does the deletion as the
 * dialog's job.
 */
#include "app/dialogs/DeleteDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialogs/ControlNames.h"
#include "app/dialogs/NumberEdit.h"

namespace ombrelia::app {

TfrmDelDlg::TfrmDelDlg(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "删除图片"), parent) {
  auto* numbers = new QGroupBox(QCoreApplication::translate("ombrelia", "图片编号"), this);
  m_FirstEdit = NewNumberEdit(QStringLiteral("EditX"), numbers);
  m_LastEdit = NewNumberEdit(QStringLiteral("EditY"), numbers);
  auto* grid = new QGridLayout(numbers);
  grid->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "起始编号:"), numbers), 0, 0);
  grid->addWidget(m_FirstEdit, 0, 1);
  grid->addWidget(new QLabel(QCoreApplication::translate("ombrelia", "结束编号:"), numbers), 1, 0);
  grid->addWidget(m_LastEdit, 1, 1);

  // BitBtnOKClick casts the item index to TDeleteMode, so this item order must follow that enum's
  // order.
  m_ModeGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "删除方式"), {QCoreApplication::translate("ombrelia", "彻底删除"), QCoreApplication::translate("ombrelia", "空图片代替")}, 2, this);
  m_ModeGroup->setObjectName(QStringLiteral("RadioGroup"));

  auto* buttons = NewOkCancelRow(m_OkButton, m_CloseButton);

  auto* column = new QVBoxLayout(this);
  column->addWidget(numbers);
  column->addWidget(m_ModeGroup);
  column->addStretch();
  column->addLayout(buttons);
  column->addWidget(m_ProgressBar);

  AddWorkControl(m_OkButton);
  SetCancelButton(m_CloseButton);
  connect(m_OkButton, &QPushButton::clicked, this, &TfrmDelDlg::BitBtnOKClick);
  connect(m_CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  SetClientSize(280, 210);
  NameControls({{m_FirstEdit, "EditX"},
                {m_LastEdit, "EditY"},
                {m_ModeGroup, "RadioGroup"},
                {m_OkButton, "BitBtnOK"},
                {m_CloseButton, "BitBtnClose"}});
}

void TfrmDelDlg::Open(int32_t nIndex, TRun run) {
  m_Run = std::move(run);
  // Each Open starts the bar empty on a 0..100 range.
  m_ProgressBar->setRange(0, 100);
  m_ProgressBar->setValue(0);
  m_FirstEdit->setValue(nIndex);
  m_LastEdit->setValue(nIndex);
  exec();
  // Clearing the callback after exec() returns makes any later "确定" click a no-op until the next
  // Open.
  m_Run = nullptr;
}

void TfrmDelDlg::BitBtnOKClick() {
  // A click during a running job, or with no callback set, is ignored; numbers that fail
  // NumbersInRange stop the click as well.
  if (Working() || !m_Run) return;
  if (!NumbersInRange()) return;
  m_Run({m_FirstEdit->value(), m_LastEdit->value(), TDeleteMode(m_ModeGroup->ItemIndex())});
}

}  // namespace ombrelia::app
