/*
 * Holds the caller's password list only while Open runs, fills the grid from it with
 * RefStringGrid, and lets the buttons change either the grid or the list. Saving copies every grid
 * row that has a file into the list, gives empty passwords the default, rebuilds the grid and
 * writes the file. The dialog closes only when writing succeeds. A delegate on the password column
 * does the masking, and the check box switches it.
 */
#include "app/dialogs/PasswordListDialog.h"

#include "app/dialogs/ControlNames.h"
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace ombrelia::app {

namespace {
constexpr int kNumberColumn = 0, kFileColumn = 1, kPasswordColumn = 2;
}

// Draws the passwords as bullets and edits them in a masked field until the
// passwords are switched visible.
class TPasswordColumnDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Set by the check box, which then repaints the table so displayText and createEditor follow the
  // new state.
  bool shown = false;

  QString displayText(const QVariant& value, const QLocale& locale) const override {
    const QString text = QStyledItemDelegate::displayText(value, locale);
    // Each character becomes one bullet, so a password's length stays visible: "abc" shows as
    // three bullets.
    return shown ? text : QString(text.size(), QChar(0x25CF));
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Only line-edit editors are masked; any other editor is returned as created.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    return editor;
  }
};

TFrmPassword::TFrmPassword(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QCoreApplication::translate("ombrelia", "Pak补丁密码管理"));
  setModal(true);

  m_Table = new QTableWidget(0, 3, this);
  m_Table->setObjectName(QStringLiteral("StringGridPak"));
  m_Table->setHorizontalHeaderLabels({QCoreApplication::translate("ombrelia", "序号"), QCoreApplication::translate("ombrelia", "文件"), QCoreApplication::translate("ombrelia", "密码")});
  m_Table->verticalHeader()->hide();
  m_Table->verticalHeader()->setDefaultSectionSize(20);
  m_Table->setColumnWidth(kNumberColumn, 58);
  m_Table->setColumnWidth(kFileColumn, 572);
  m_Table->setColumnWidth(kPasswordColumn, 198);
  m_Table->setSelectionMode(QAbstractItemView::ContiguousSelection);
  m_Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
  m_Table->setToolTip(QCoreApplication::translate("ombrelia", "每一个Pak文件需要设置正确的读取密码，否则登录器无法正常读取该Pak文件\n"
                                           "修改密码后点击保存，自动获取密码状态"));
  // The table is the parent, so it owns and deletes the delegate.
  m_PasswordDelegate = new TPasswordColumnDelegate(m_Table);
  m_Table->setItemDelegateForColumn(kPasswordColumn, m_PasswordDelegate);

  m_AddButton = new QPushButton(QCoreApplication::translate("ombrelia", "增加"), this);
  m_ClearButton = new QPushButton(QCoreApplication::translate("ombrelia", "清空"), this);
  m_LoadButton = new QPushButton(QCoreApplication::translate("ombrelia", "导入"), this);
  m_SaveButton = new QPushButton(QCoreApplication::translate("ombrelia", "保存"), this);
  m_ShowPasswordsCheck = new QCheckBox(QCoreApplication::translate("ombrelia", "显示密码"), this);
  auto* advice = new QLabel(
      QCoreApplication::translate("ombrelia", "可以直接把登录器配置器目录下的“登录器参数\\账号\\我的登录器\\登录器补丁读取规则”里的“Pak.txt”\n"
                     "放到WIL编辑器目录里就可以读取"),
      this);
  advice->setStyleSheet(QStringLiteral("color: red;"));

  auto* panel = new QHBoxLayout;
  panel->addWidget(m_AddButton);
  panel->addWidget(m_ClearButton);
  panel->addWidget(m_LoadButton);
  panel->addWidget(m_SaveButton);
  panel->addSpacing(8);
  panel->addWidget(advice, 1);
  panel->addWidget(m_ShowPasswordsCheck);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 4, 4);
  column->addWidget(m_Table, 1);
  column->addLayout(panel);

  connect(m_AddButton, &QPushButton::clicked, this, &TFrmPassword::ButtonPasswordAddClick);
  connect(m_ClearButton, &QPushButton::clicked, this, &TFrmPassword::ButtonPasswordClearClick);
  connect(m_LoadButton, &QPushButton::clicked, this, &TFrmPassword::ButtonPasswordLoadFileClick);
  connect(m_SaveButton, &QPushButton::clicked, this, &TFrmPassword::ButtonPasswordOKClick);
  // Changing the flag alone redraws nothing, so the viewport is updated to repaint the cells.
  connect(m_ShowPasswordsCheck, &QCheckBox::toggled, this, [this](bool shown) {
    m_PasswordDelegate->shown = shown;
    m_Table->viewport()->update();
  });
  resize(919, 440);
  NameControls({{m_Table, "StringGridPak"},
                {m_AddButton, "ButtonPasswordAdd"},
                {m_ClearButton, "ButtonPasswordClear"},
                {m_LoadButton, "ButtonPasswordLoadFile"},
                {m_SaveButton, "ButtonPasswordOK"},
                {m_ShowPasswordsCheck, "CheckBoxShowPasswords"}});
}

bool TFrmPassword::PasswordsShown() const { return m_PasswordDelegate->shown; }

void TFrmPassword::Open(TPakPasswordList& list, IQuestions& questions, const QString& defaultPassword) {
  m_List = &list;
  m_Questions = &questions;
  m_sDefaultPassword = defaultPassword;
  // Every opening starts with the passwords masked, whatever the last use left.
  m_ShowPasswordsCheck->setChecked(false);
  RefStringGrid();
  exec();
  // The list and questions are valid only during exec. Clearing them makes the handlers, which
  // check for null, do nothing afterwards.
  m_List = nullptr;
  m_Questions = nullptr;
}

// The table takes ownership of each new item and replaces any item already in that cell.
void TFrmPassword::SetRow(int row, const QString& number, const QString& file, const QString& password) {
  m_Table->setItem(row, kNumberColumn, new QTableWidgetItem(number));
  m_Table->setItem(row, kFileColumn, new QTableWidgetItem(file));
  m_Table->setItem(row, kPasswordColumn, new QTableWidgetItem(password));
}

void TFrmPassword::RefStringGrid() {
  // The grid is emptied first, so a null list leaves it empty.
  m_Table->setRowCount(0);
  if (!m_List) return;
  const auto& entries = m_List->Entries();
  m_Table->setRowCount(int(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i)
    SetRow(int(i), QString::number(i), QString::fromStdString(entries[i].sFileName),
           QString::fromStdString(entries[i].sPassWord));
}

// Only the grid gets the new row, and the list changes on save. The password stays empty, so
// saving fills in the default.
void TFrmPassword::ButtonPasswordAddClick() {
  if (!m_Questions) return;
  TFileDialogOptions options;
  options.filter = QCoreApplication::translate("ombrelia", "Pak文件 (*.Pak)");
  const auto answer = m_Questions->OpenFile(options);
  if (!answer) return;
  // With three rows the new row gets index 3 and shows number 5. After a save, RefStringGrid
  // numbers that row 3.
  const int row = m_Table->rowCount();
  m_Table->setRowCount(row + 1);
  // The number is the grid's row count with its header row.
  SetRow(row, QString::number(row + 2), answer->path, QString());
}

// Empties the list in memory and the grid; nothing is written until save.
void TFrmPassword::ButtonPasswordClearClick() {
  if (!m_List) return;
  m_List->Entries().clear();
  m_Table->setRowCount(0);
}

void TFrmPassword::ButtonPasswordLoadFileClick() {
  if (!m_List || !m_Questions) return;
  TFileDialogOptions options;
  options.filter = QCoreApplication::translate("ombrelia", "文本文件 (*.txt)");
  const auto answer = m_Questions->OpenFile(options);
  if (!answer) return;
  // If loading fails the error is shown, and the grid is still rebuilt from whatever the list then
  // holds.
  try {
    m_List->LoadPakPasswords(answer->path.toStdString());
  } catch (const std::exception& e) {
    m_Questions->Error(QCoreApplication::translate("ombrelia", "密码文件读取失败 ！！！\n%1").arg(QString::fromStdString(e.what())));
  }
  RefStringGrid();
}

void TFrmPassword::ButtonPasswordOKClick() {
  if (!m_List) return;
  m_Table->setCurrentItem(nullptr);  // ends an edit in progress, keeping its text
  auto& entries = m_List->Entries();
  // The list is rebuilt entirely from the grid, in row order.
  entries.clear();
  for (int row = 0; row < m_Table->rowCount(); ++row) {
    const QTableWidgetItem* file = m_Table->item(row, kFileColumn);
    // Rows with no file item or empty file text are dropped along with their passwords.
    if (!file || file->text().isEmpty()) continue;
    QTableWidgetItem* password = m_Table->item(row, kPasswordColumn);
    // A row added by hand may have no password item. One is created so the default filled in below
    // also shows in the grid.
    if (!password) {
      password = new QTableWidgetItem;
      m_Table->setItem(row, kPasswordColumn, password);
    }
    if (password->text().isEmpty()) password->setText(m_sDefaultPassword);
    entries.push_back({file->text().toStdString(), password->text().toStdString()});
  }
  // The grid is rebuilt before writing, so it shows the saved list numbered from 0 even if writing
  // fails.
  RefStringGrid();
  // On failure the dialog stays open and the edited list stays in memory.
  if (!m_List->SavePakPasswords()) {
    if (m_Questions)
      m_Questions->Error(QCoreApplication::translate("ombrelia", "密码文件保存失败 ！！！\n%1")
                             .arg(QString::fromStdString(m_List->DefaultFile().string())));
    return;
  }
  accept();
}

}  // namespace ombrelia::app
