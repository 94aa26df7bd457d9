/*
 * Builds the "图片导入" dialog. Ask shows or hides the compression group for a package, sizes the
 * dialog and runs it modally, then reads the mode, offset and compression into a TImportChoice, or
 * returns nothing on cancel.
 */
#include "app/dialogs/ImportDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/dialogs/ControlNames.h"
#include "app/dialogs/NumberEdit.h"

namespace ombrelia::app {

TfrmInPutDlg::TfrmInPutDlg(QWidget* parent) : TCommandDialog(QCoreApplication::translate("ombrelia", "图片导入"), parent) {
  auto* offsets = NewOffsetGroup(this, m_XEdit, m_YEdit);

  m_ModeGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "导入方式"),
                               {QCoreApplication::translate("ombrelia", "覆盖图片"), QCoreApplication::translate("ombrelia", "插入图片"), QCoreApplication::translate("ombrelia", "尾部添加")}, 3, this);
  m_ModeGroup->setObjectName(QStringLiteral("RadioGroup"));
  // The mode is set to append only once, here; Ask never resets it, so later uses keep the last
  // choice.
  m_ModeGroup->SetItemIndex(imAppend);
  m_CompressGroup = new TRadioGroup(QCoreApplication::translate("ombrelia", "是否压缩"), {QCoreApplication::translate("ombrelia", "不压缩"), QCoreApplication::translate("ombrelia", "压缩")}, 4, this);
  m_CompressGroup->setObjectName(QStringLiteral("RadioGroup1"));

  auto* buttons = NewOkCancelRow(m_OkButton, m_CloseButton);

  auto* column = new QVBoxLayout(this);
  column->addWidget(offsets);
  column->addWidget(m_ModeGroup);
  column->addWidget(m_CompressGroup);
  column->addStretch();
  column->addLayout(buttons);
  // Nothing runs as a job here: OK just accepts and the caller works afterwards, so the progress
  // bar stays hidden.
  m_ProgressBar->hide();

  connect(m_OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  NameControls({{m_XEdit, "EditX"},
                {m_YEdit, "EditY"},
                {m_ModeGroup, "RadioGroup"},
                {m_CompressGroup, "RadioGroup1"},
                {m_OkButton, "BitBtnOK"},
                {m_CloseButton, "BitBtnClose"}});
}

std::optional<TImportChoice> TfrmInPutDlg::Ask(bool isPackage) {
  m_CompressGroup->setVisible(isPackage);
  // The dialog is shorter when the compression group is hidden.
  SetClientSize(300, isPackage ? 206 : 170);
  if (exec() != QDialog::Accepted) return std::nullopt;
  TImportChoice choice;
  choice.mode = TImportMode(m_ModeGroup->ItemIndex());
  choice.x = m_XEdit->value();
  choice.y = m_YEdit->value();
  // Only item 1, "压缩", gives 1; any other index, including none chosen, gives 0.
  choice.btEncr0 = uint8_t(m_CompressGroup->ItemIndex() == 1 ? 1 : 0);
  return choice;
}

}  // namespace ombrelia::app
