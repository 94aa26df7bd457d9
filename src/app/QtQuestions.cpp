/*
 * Implements the editor's questions with modal Qt dialogs, each parented to m_Parent and run with
 * exec, so every call blocks until the user answers. Message and Error share ShowBox and differ
 * only in the icon; OpenFile and SaveFile share RunFileDialog and differ only in its save flag.
 * Each button text set here comes from the "ombrelia" translation context rather than Qt's own.
 * Every dialog that can be cancelled turns a cancel into std::nullopt, so callers tell "no answer"
 * from an empty answer.
 */
#include "app/QtQuestions.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "app/PasswordDialog.h"

namespace ombrelia::app {

namespace {

// Builds a box with a single OK button and relabels that button; exec's result is dropped because
// there is only one way to close it.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& caption) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
  box.button(QMessageBox::Ok)->setText(QCoreApplication::translate("ombrelia", "确定"));
  box.exec();
}

std::optional<TFileDialogAnswer> RunFileDialog(QWidget* parent, const TFileDialogOptions& options, bool save) {
  QFileDialog dialog(parent, options.title, options.directory, options.filter);
  // Save mode allows a name that does not exist yet (AnyFile); open mode only accepts an existing
  // file.
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // QFileDialog asks before overwriting by default, so the option is set only to turn that
  // question off, and only for save dialogs.
  if (save && !options.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!options.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(options.defaultSuffix);
  // The filter text is split on ";;" as Qt splits name filters, so filterIndex counts the same
  // entries the dialog lists; e.g. "A (*.png);;B (*.bmp)" with filterIndex 1 preselects "B
  // (*.bmp)".
  const QStringList filters = options.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  // An index outside the list leaves the dialog's own first filter selected.
  if (options.filterIndex >= 0 && options.filterIndex < filters.size()) {
    dialog.selectNameFilter(filters[options.filterIndex]);
  }
  if (!options.proposedName.isEmpty()) dialog.selectFile(options.proposedName);
  // A cancel, or an accept that somehow yields no file, both give nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // indexOf gives -1 when the chosen filter text is not one of the split entries; std::max turns
  // that into 0.
  return TFileDialogAnswer{dialog.selectedFiles().first(),
                           std::max<int>(0, int(filters.indexOf(dialog.selectedNameFilter())))};
}

}  // namespace

void TQtQuestions::Message(const QString& text, const QString& caption) {
  ShowBox(m_Parent, QMessageBox::Question, text, caption);
}

void TQtQuestions::Error(const QString& text, const QString& caption) {
  ShowBox(m_Parent, QMessageBox::Warning, text, caption);
}

// Only the Yes button gives true; any other way of closing the box gives false.
bool TQtQuestions::Confirm(const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, m_Parent);
  box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("ombrelia", "是"));
  box.button(QMessageBox::No)->setText(QCoreApplication::translate("ombrelia", "否"));
  return box.exec() == QMessageBox::Yes;
}

std::optional<TFileDialogAnswer> TQtQuestions::OpenFile(const TFileDialogOptions& options) {
  return RunFileDialog(m_Parent, options, false);
}

std::optional<TFileDialogAnswer> TQtQuestions::SaveFile(const TFileDialogOptions& options) {
  return RunFileDialog(m_Parent, options, true);
}

std::optional<QString> TQtQuestions::ChooseFolder(const QString& title, const QString& directory) {
  // getExistingDirectory returns an empty string on cancel, which becomes nothing here.
  const QString dir = QFileDialog::getExistingDirectory(m_Parent, title, directory);
  if (dir.isEmpty()) return std::nullopt;
  return dir;
}

std::optional<QString> TQtQuestions::InputText(const QString& title, const QString& prompt, const QString& text) {
  QInputDialog dialog(m_Parent);
  dialog.setWindowTitle(title);
  dialog.setLabelText(prompt);
  dialog.setTextValue(text);
  dialog.setOkButtonText(QCoreApplication::translate("ombrelia", "确定"));
  dialog.setCancelButtonText(QCoreApplication::translate("ombrelia", "取消"));
  // An accepted dialog returns its text even when empty, so an empty answer is distinct from a
  // cancel.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

std::optional<QString> TQtQuestions::Password(const QString& fileName, bool retry) {
  TPasswordDialog dialog(fileName, retry, m_Parent);
  // The password is read from the dialog only after it was accepted; retry is passed on for the
  // dialog to show.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.PassWord();
}

}  // namespace ombrelia::app
