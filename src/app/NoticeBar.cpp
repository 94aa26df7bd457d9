/*
 * Builds the warning bar as a label and one button in a row, and turns the button's click into one
 * of two signals, chosen by whichever of ShowDamage or ShowChangedOnDisk ran last. Both set the
 * mode flag before filling in the text, so the same button either allows edits or reopens. Clear
 * hides the bar, and Text reports nothing while it is hidden.
 */
#include "app/NoticeBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ombrelia::app {

TNoticeBar::TNoticeBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("NoticeBar"));
  setFrameShape(QFrame::StyledPanel);
  // The colours of a warning: dark text on a pale yellow.
  setStyleSheet(QStringLiteral("#NoticeBar { background: #fff4c2; border: 1px solid #e0c060; } "
                               "#NoticeBar QLabel { color: #402c00; }"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 3, 8, 3);
  m_Text = new QLabel(this);
  m_Text->setObjectName(QStringLiteral("NoticeText"));
  m_Text->setWordWrap(true);
  // The message can be selected and copied with the mouse, but not edited.
  m_Text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_Button = new QPushButton(this);
  m_Button->setObjectName(QStringLiteral("NoticeButton"));
  layout->addWidget(m_Text, 1);
  layout->addWidget(m_Button);
  // In damage mode the bar clears itself before emitting editAnyway, so the warning goes once
  // edits are allowed; in changed-on-disk mode it stays shown after emitting reopen.
  connect(m_Button, &QPushButton::clicked, this, [this] {
    if (m_bDamage) {
      Clear();
      emit editAnyway();
    } else {
      emit reopen();
    }
  });
  // Starts hidden; only Show makes it visible.
  hide();
}

void TNoticeBar::Show(const QString& text, const QString& button) {
  m_Text->setText(text);
  m_Button->setText(button);
  show();
}

void TNoticeBar::ShowDamage(const QString& text) {
  m_bDamage = true;
  Show(text, QCoreApplication::translate("ombrelia", "仍要编辑"));
}

void TNoticeBar::ShowChangedOnDisk(const QString& text) {
  m_bDamage = false;
  Show(text, QCoreApplication::translate("ombrelia", "重新打开"));
}

void TNoticeBar::Clear() {
  m_Text->clear();
  hide();
}

// Empty while hidden, even if the label still holds text.
QString TNoticeBar::Text() const { return isHidden() ? QString() : m_Text->text(); }

}  // namespace ombrelia::app
