#include "app/dialogs/PasswordListDialog.h"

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
  bool shown = false;

  QString displayText(const QVariant& value, const QLocale& locale) const override {
    const QString text = QStyledItemDelegate::displayText(value, locale);
    return shown ? text : QString(text.size(), QChar(0x25CF));
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    return editor;
  }
};

TFrmPassword::TFrmPassword(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QCoreApplication::translate("ombrelia", "Pak补丁密码管理"));
  setModal(true);

  StringGridPak = new QTableWidget(0, 3, this);
  StringGridPak->setObjectName(QStringLiteral("StringGridPak"));
  StringGridPak->setHorizontalHeaderLabels({QCoreApplication::translate("ombrelia", "序号"), QCoreApplication::translate("ombrelia", "文件"), QCoreApplication::translate("ombrelia", "密码")});
  StringGridPak->verticalHeader()->hide();
  StringGridPak->verticalHeader()->setDefaultSectionSize(20);
  StringGridPak->setColumnWidth(kNumberColumn, 58);
  StringGridPak->setColumnWidth(kFileColumn, 572);
  StringGridPak->setColumnWidth(kPasswordColumn, 198);
  StringGridPak->setSelectionMode(QAbstractItemView::ContiguousSelection);
  StringGridPak->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
  StringGridPak->setToolTip(QCoreApplication::translate("ombrelia", "每一个Pak文件需要设置正确的读取密码，否则登录器无法正常读取该Pak文件\n"
                                           "修改密码后点击保存，自动获取密码状态"));
  m_PasswordDelegate = new TPasswordColumnDelegate(StringGridPak);
  StringGridPak->setItemDelegateForColumn(kPasswordColumn, m_PasswordDelegate);

  ButtonPasswordAdd = new QPushButton(QCoreApplication::translate("ombrelia", "增加"), this);
  ButtonPasswordClear = new QPushButton(QCoreApplication::translate("ombrelia", "清空"), this);
  ButtonPasswordLoadFile = new QPushButton(QCoreApplication::translate("ombrelia", "导入"), this);
  ButtonPasswordOK = new QPushButton(QCoreApplication::translate("ombrelia", "保存"), this);
  CheckBoxShowPasswords = new QCheckBox(QCoreApplication::translate("ombrelia", "显示密码"), this);
  auto* advice = new QLabel(
      QCoreApplication::translate("ombrelia", "可以直接把登录器配置器目录下的“登录器参数\\账号\\我的登录器\\登录器补丁读取规则”里的“Pak.txt”\n"
                     "放到WIL编辑器目录里就可以读取"),
      this);
  advice->setStyleSheet(QStringLiteral("color: red;"));

  auto* panel = new QHBoxLayout;
  panel->addWidget(ButtonPasswordAdd);
  panel->addWidget(ButtonPasswordClear);
  panel->addWidget(ButtonPasswordLoadFile);
  panel->addWidget(ButtonPasswordOK);
  panel->addSpacing(8);
  panel->addWidget(advice, 1);
  panel->addWidget(CheckBoxShowPasswords);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 4, 4);
  column->addWidget(StringGridPak, 1);
  column->addLayout(panel);

  connect(ButtonPasswordAdd, &QPushButton::clicked, this, &TFrmPassword::ButtonPasswordAddClick);
  connect(ButtonPasswordClear, &QPushButton::clicked, this, &TFrmPassword::ButtonPasswordClearClick);
  connect(ButtonPasswordLoadFile, &QPushButton::clicked, this, &TFrmPassword::ButtonPasswordLoadFileClick);
  connect(ButtonPasswordOK, &QPushButton::clicked, this, &TFrmPassword::ButtonPasswordOKClick);
  connect(CheckBoxShowPasswords, &QCheckBox::toggled, this, [this](bool shown) {
    m_PasswordDelegate->shown = shown;
    StringGridPak->viewport()->update();
  });
  resize(919, 440);
}

bool TFrmPassword::PasswordsShown() const { return m_PasswordDelegate->shown; }

void TFrmPassword::Open(TPakPasswordList& list, IQuestions& questions, const QString& defaultPassword) {
  m_List = &list;
  m_Questions = &questions;
  m_sDefaultPassword = defaultPassword;
  CheckBoxShowPasswords->setChecked(false);
  RefStringGrid();
  exec();
  m_List = nullptr;
  m_Questions = nullptr;
}

void TFrmPassword::SetRow(int row, const QString& number, const QString& file, const QString& password) {
  StringGridPak->setItem(row, kNumberColumn, new QTableWidgetItem(number));
  StringGridPak->setItem(row, kFileColumn, new QTableWidgetItem(file));
  StringGridPak->setItem(row, kPasswordColumn, new QTableWidgetItem(password));
}

void TFrmPassword::RefStringGrid() {
  StringGridPak->setRowCount(0);
  if (!m_List) return;
  const auto& entries = m_List->Entries();
  StringGridPak->setRowCount(int(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i)
    SetRow(int(i), QString::number(i), QString::fromStdString(entries[i].sFileName),
           QString::fromStdString(entries[i].sPassWord));
}

void TFrmPassword::ButtonPasswordAddClick() {
  if (!m_Questions) return;
  TFileDialogOptions options;
  options.filter = QCoreApplication::translate("ombrelia", "Pak文件 (*.Pak)");
  const auto answer = m_Questions->OpenFile(options);
  if (!answer) return;
  const int row = StringGridPak->rowCount();
  StringGridPak->setRowCount(row + 1);
  // The number is the grid's row count with its header row.
  SetRow(row, QString::number(row + 2), answer->path, QString());
}

void TFrmPassword::ButtonPasswordClearClick() {
  if (!m_List) return;
  m_List->Entries().clear();
  StringGridPak->setRowCount(0);
}

void TFrmPassword::ButtonPasswordLoadFileClick() {
  if (!m_List || !m_Questions) return;
  TFileDialogOptions options;
  options.filter = QCoreApplication::translate("ombrelia", "文本文件 (*.txt)");
  const auto answer = m_Questions->OpenFile(options);
  if (!answer) return;
  try {
    m_List->LoadPakPasswords(answer->path.toStdString());
  } catch (const std::exception& e) {
    m_Questions->Error(QCoreApplication::translate("ombrelia", "密码文件读取失败 ！！！\n%1").arg(QString::fromStdString(e.what())));
  }
  RefStringGrid();
}

void TFrmPassword::ButtonPasswordOKClick() {
  if (!m_List) return;
  StringGridPak->setCurrentItem(nullptr);  // ends an edit in progress, keeping its text
  auto& entries = m_List->Entries();
  entries.clear();
  for (int row = 0; row < StringGridPak->rowCount(); ++row) {
    const QTableWidgetItem* file = StringGridPak->item(row, kFileColumn);
    if (!file || file->text().isEmpty()) continue;
    QTableWidgetItem* password = StringGridPak->item(row, kPasswordColumn);
    if (!password) {
      password = new QTableWidgetItem;
      StringGridPak->setItem(row, kPasswordColumn, password);
    }
    if (password->text().isEmpty()) password->setText(m_sDefaultPassword);
    entries.push_back({file->text().toStdString(), password->text().toStdString()});
  }
  RefStringGrid();
  if (!m_List->SavePakPasswords()) {
    if (m_Questions)
      m_Questions->Error(QCoreApplication::translate("ombrelia", "密码文件保存失败 ！！！\n%1")
                             .arg(QString::fromStdString(m_List->DefaultFile().string())));
    return;
  }
  accept();
}

}  // namespace ombrelia::app
