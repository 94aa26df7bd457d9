/*
 * Builds the offset dialog once. Each Ask puts the current offset in both fields, runs the dialog
 * modally and reads the fields back only if it was accepted. The base dialog's progress bar stays
 * hidden because this dialog runs no job.
 */
#include "app/dialogs/OffsetDialog.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialogs/ControlNames.h"
#include "app/dialogs/NumberEdit.h"

namespace ombrelia::app {

TfrmXYDlg::TfrmXYDlg(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "偏移坐标"), parent) {
  auto* offsets = NewOffsetGroup(this, m_XEdit, m_YEdit);

  auto* buttons = NewOkCancelRow(m_OkButton, m_CloseButton);

  auto* column = new QVBoxLayout(this);
  column->addWidget(offsets);
  column->addStretch();
  column->addLayout(buttons);
  m_ProgressBar->hide();

  connect(m_OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  SetClientSize(280, 110);
  NameControls({{m_XEdit, "EditX"},
                {m_YEdit, "EditY"},
                {m_OkButton, "BitBtnOK"},
                {m_CloseButton, "BitBtnClose"}});
}

// Closing or cancelling gives no value, so the caller keeps the old offset. setValue clamps a
// current offset to the fields' 16-bit range.
std::optional<TPoint> TfrmXYDlg::Ask(TPoint current) {
  m_XEdit->setValue(current.X);
  m_YEdit->setValue(current.Y);
  if (exec() != QDialog::Accepted) return std::nullopt;
  return TPoint{m_XEdit->value(), m_YEdit->value()};
}

}  // namespace ombrelia::app
