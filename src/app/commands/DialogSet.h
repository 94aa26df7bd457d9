// The command dialogs, made once when the main window is built and kept for
// the program's life, so that each keeps its values from one use to the
// next; and what the commands without a dialog of their own keep between
// uses (the save dialogs' last file type and name).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/dialogs/ChangePasswordDialog.h"
#include "app/dialogs/ConvertDialog.h"
#include "app/dialogs/CreateDataDialog.h"
#include "app/dialogs/DeleteDialog.h"
#include "app/dialogs/ExportManyDialog.h"
#include "app/dialogs/ImportDialog.h"
#include "app/dialogs/ImportManyDialog.h"
#include "app/dialogs/OffsetDialog.h"
#include "app/dialogs/PasswordListDialog.h"

namespace ombrelia::app {

class TDialogSet {
public:
  // Made in this order: 数据转换, 新建, 删除图片, 图片导入, 批量导入图片,
  // 批量导出图片, 偏移坐标, Pak补丁密码管理, Pak文件密码修改. They are
  // children of parent; the set deletes those its parent has not deleted.
  explicit TDialogSet(QWidget* parent)
      : frmConvertDlg(new TfrmConvertDlg(parent)),
        FrmCreateData(new TFrmCreateData(parent)),
        frmDelDlg(new TfrmDelDlg(parent)),
        frmInPutDlg(new TfrmInPutDlg(parent)),
        frmInPutManyDlg(new TfrmInPutManyDlg(parent)),
        frmOutPutDlg(new TfrmOutPutDlg(parent)),
        frmXYDlg(new TfrmXYDlg(parent)),
        FrmPassword(new TFrmPassword(parent)),
        FrmChangePassword(new TFrmChangePassword(parent)) {}
  ~TDialogSet() {
    delete FrmChangePassword;
    delete FrmPassword;
    delete frmXYDlg;
    delete frmOutPutDlg;
    delete frmInPutManyDlg;
    delete frmInPutDlg;
    delete frmDelDlg;
    delete FrmCreateData;
    delete frmConvertDlg;
  }
  TDialogSet(const TDialogSet&) = delete;
  TDialogSet& operator=(const TDialogSet&) = delete;

  QPointer<TfrmConvertDlg> frmConvertDlg;
  QPointer<TFrmCreateData> FrmCreateData;
  QPointer<TfrmDelDlg> frmDelDlg;
  QPointer<TfrmInPutDlg> frmInPutDlg;
  QPointer<TfrmInPutManyDlg> frmInPutManyDlg;
  QPointer<TfrmOutPutDlg> frmOutPutDlg;
  QPointer<TfrmXYDlg> frmXYDlg;
  QPointer<TFrmPassword> FrmPassword;
  QPointer<TFrmChangePassword> FrmChangePassword;

  // "保存为图片文件": the file type (0 PNG, 1 BMP, 2 TGA) and folder last chosen.
  int nExportFileType = 0;
  QString sExportFolder;
  // "创建...文件": the name last chosen, the proposal of the next use.
  QString sCreateFileName;
};

}  // namespace ombrelia::app
