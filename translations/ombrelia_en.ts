<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ombrelia</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>密码管理</source>
        <translation>Passwords</translation>
    </message>
    <message>
        <source>密码更改</source>
        <translation>Set password</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>批量导入</source>
        <translation>Batch import</translation>
    </message>
    <message>
        <source>批量导出</source>
        <translation>Batch export</translation>
    </message>
    <message>
        <source>坐标</source>
        <translation>Offsets</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>数据转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>关闭文件</source>
        <translation>Close file</translation>
    </message>
    <message>
        <source>官方网站</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>优化</source>
        <translation>Trim</translation>
    </message>
    <message>
        <source>优化所有</source>
        <translation>Trim all</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>动画预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>动画预览 %1 - %2</source>
        <translation>Animation preview %1 - %2</translation>
    </message>
    <message>
        <source>上一帧</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>下一帧</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>循环</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>透明显示</source>
        <translation>Show transparency</translation>
    </message>
    <message>
        <source> 帧/秒</source>
        <translation> fps</translation>
    </message>
    <message>
        <source>导出动画…</source>
        <translation>Export animation…</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>没有可播放的图片</source>
        <translation>No images to play</translation>
    </message>
    <message>
        <source>第 %1/%2 帧    图片 %3    偏移坐标:%4,%5</source>
        <translation>Frame %1/%2    Image %3    Offset: %4,%5</translation>
    </message>
    <message>
        <source>导出动画</source>
        <translation>Export animation</translation>
    </message>
    <message>
        <source>WebP 动画 (*.webp);;GIF 动画 (*.gif);;APNG 动画 (*.png)</source>
        <translation>WebP animation (*.webp);;GIF animation (*.gif);;APNG animation (*.png)</translation>
    </message>
    <message>
        <source>图片导入成功 ！！！</source>
        <translation>The picture was imported.</translation>
    </message>
    <message>
        <source>图片导入失败 ！！！</source>
        <translation>The picture could not be imported.</translation>
    </message>
    <message>
        <source>图片导出成功 ！！！</source>
        <translation>The pictures were exported.</translation>
    </message>
    <message>
        <source>图片导出成功！！！</source>
        <translation>The pictures were exported.</translation>
    </message>
    <message>
        <source>图片导出失败 ！！！</source>
        <translation>The pictures could not be exported.</translation>
    </message>
    <message>
        <source>图片坐标修改成功 ！！！</source>
        <translation>The offsets were changed.</translation>
    </message>
    <message>
        <source>图片坐标修改失败 ！！！</source>
        <translation>The offsets could not be changed.</translation>
    </message>
    <message>
        <source>图片删除成功 ！！！</source>
        <translation>The images were deleted.</translation>
    </message>
    <message>
        <source>图片删除失败 ！！！</source>
        <translation>The images could not be deleted.</translation>
    </message>
    <message>
        <source>创建成功 ！！！</source>
        <translation>The library was created.</translation>
    </message>
    <message>
        <source>创建失败 ！！！</source>
        <translation>The library could not be created.</translation>
    </message>
    <message>
        <source>优化成功 ！！！</source>
        <translation>The image was trimmed.</translation>
    </message>
    <message>
        <source>优化失败 ！！！</source>
        <translation>Nothing could be trimmed.</translation>
    </message>
    <message>
        <source>转换成功 ！！！</source>
        <translation>The conversion is done.</translation>
    </message>
    <message>
        <source>需要设置转换的文件目录 ！！！</source>
        <translation>Choose the folder of the files to convert.</translation>
    </message>
    <message>
        <source>需要设置新文件的保存目录 ！！！</source>
        <translation>Choose the folder for the new files.</translation>
    </message>
    <message>
        <source>修改完成！！！</source>
        <translation>The password was changed.</translation>
    </message>
    <message>
        <source>文件已存在，是否用空的资源文件替换？</source>
        <translation>The file exists. Replace it with an empty library?</translation>
    </message>
    <message>
        <source>GIF 每帧最多 256 色，部分帧的颜色已减少</source>
        <translation>GIF holds at most 256 colours a frame; the colours of some frames were reduced</translation>
    </message>
    <message>
        <source>优化成功(%1)！！！</source>
        <translation>%1 images were trimmed.</translation>
    </message>
    <message>
        <source>Ctrl + F 查找文件</source>
        <translation>Ctrl + F finds a file</translation>
    </message>
    <message>
        <source>无法保存语言设置</source>
        <translation>The language setting could not be saved</translation>
    </message>
    <message>
        <source>所选语言将在下次启动时生效。</source>
        <translation>The chosen language is shown from the next start.</translation>
    </message>
    <message>
        <source>文件 %1 已被其他程序修改。</source>
        <translation>The file %1 was changed by another program.</translation>
    </message>
    <message>
        <source>文件已损坏 %1: %2</source>
        <translation>The file is damaged %1: %2</translation>
    </message>
    <message>
        <source>文件 %1 已损坏（%2）。可以查看其中可读的图片；编辑已停用，以免丢失图片。</source>
        <translation>The file %1 is damaged (%2). Its readable images can be viewed; editing is off so that no image is lost.</translation>
    </message>
    <message>
        <source>拒绝修改 %1: 文件已被其他程序修改</source>
        <translation>Edit refused %1: the file was changed by another program</translation>
    </message>
    <message>
        <source>
为免覆盖其他程序所做的修改，本次修改未执行。
是否重新打开此文件？</source>
        <translation>
The edit was not made, so as not to overwrite the other program&apos;s changes.
Open the file again?</translation>
    </message>
    <message>
        <source>文件已被其他程序修改</source>
        <translation>The file was changed by another program</translation>
    </message>
    <message>
        <source>资源编辑器(Wil, Wis, Wzl, Pak) </source>
        <translation>Library editor (Wil, Wis, Wzl, Pak) </translation>
    </message>
    <message>
        <source> 64位</source>
        <translation> 64-bit</translation>
    </message>
    <message>
        <source>导出精灵表…</source>
        <translation>Export sprite sheet…</translation>
    </message>
    <message>
        <source>动画预览 (F5)</source>
        <translation>Animation preview (F5)</translation>
    </message>
    <message>
        <source>无法启动网页浏览器，请手动打开网址：
%1</source>
        <translation>The web browser could not be started; please open this address yourself:
%1</translation>
    </message>
    <message>
        <source>游戏资源(*.Wil,*.Wis,*.Wzl,*.Pak,*.Data) (*.Wil *.Wis *.Wzl *.Pak *.Data *.wil *.wis *.wzl *.pak *.data *.WIL *.WIS *.WZL *.PAK *.DATA)</source>
        <translation>Game libraries (*.Wil,*.Wis,*.Wzl,*.Pak,*.Data) (*.Wil *.Wis *.Wzl *.Pak *.Data *.wil *.wis *.wzl *.pak *.data *.WIL *.WIS *.WZL *.PAK *.DATA)</translation>
    </message>
    <message>
        <source>文件已损坏或不是可读的资源文件</source>
        <translation>the file is damaged or not a readable library</translation>
    </message>
    <message>
        <source>文件已损坏或不是此类资源文件（%1）</source>
        <translation>the file is damaged or not a library of this kind (%1)</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>打开文件失败 %1: %2</source>
        <translation>Opening failed %1: %2</translation>
    </message>
    <message>
        <source>打开文件失败：%1
%2</source>
        <translation>The file could not be opened: %1
%2</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>文件查找</source>
        <translation>Find file</translation>
    </message>
    <message>
        <source>输入文件名称:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>没有可预览的图片</source>
        <translation>No images to preview</translation>
    </message>
    <message>
        <source>仍要编辑</source>
        <translation>Edit anyway</translation>
    </message>
    <message>
        <source>重新打开</source>
        <translation>Open again</translation>
    </message>
    <message>
        <source>输入密码</source>
        <translation>Enter password</translation>
    </message>
    <message>
        <source>密码错误，请重新输入。</source>
        <translation>Wrong password, please enter it again.</translation>
    </message>
    <message>
        <source>输入密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>显示密码</source>
        <translation>Show passwords</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>实际大小</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>适合窗口</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>提示信息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>位色</source>
        <translation>-bit colour</translation>
    </message>
    <message>
        <source>位真彩</source>
        <translation>-bit true colour</translation>
    </message>
    <message>
        <source>序号:%1 宽:%2 高:%3 偏移坐标:%4,%5</source>
        <translation>No.:%1 W:%2 H:%3 Offset:%4,%5</translation>
    </message>
    <message>
        <source>适合窗口 </source>
        <translation>Fit </translation>
    </message>
    <message>
        <source>文件夹“%1”中的 %2 个图片文件</source>
        <translation>the %2 picture files in the folder “%1”</translation>
    </message>
    <message>
        <source> %1 个图片文件（%2）</source>
        <translation>%1 picture files (%2)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>拖入的内容中没有可导入的图片文件（BMP、PNG、TGA）</source>
        <translation>What was dropped holds no picture files to import (BMP, PNG, TGA)</translation>
    </message>
    <message>
        <source>添加到尾部</source>
        <translation>at the end</translation>
    </message>
    <message>
        <source>插入到第 %1 号图片之前</source>
        <translation>before image %1</translation>
    </message>
    <message>
        <source>将%1%2？</source>
        <translation>Import %1 %2?</translation>
    </message>
    <message>
        <source>无法准备导入的图片文件（文件名重复或无法复制）</source>
        <translation>The picture files could not be prepared for the import (names repeat or copying failed)</translation>
    </message>
    <message>
        <source>此次修改无法撤销</source>
        <translation>This edit cannot be undone</translation>
    </message>
    <message>
        <source>转换失败 ！！！</source>
        <translation>The conversion failed.</translation>
    </message>
    <message>
        <source>创建Wzl文件</source>
        <translation>Create Wzl file</translation>
    </message>
    <message>
        <source>传奇图片资源文件 (*.Wzl)</source>
        <translation>Game image library (*.Wzl)</translation>
    </message>
    <message>
        <source>创建Pak文件</source>
        <translation>Create Pak file</translation>
    </message>
    <message>
        <source>[%1] 资源文件 (*.Pak)</source>
        <translation>[%1] library (*.Pak)</translation>
    </message>
    <message>
        <source>创建Wil文件</source>
        <translation>Create Wil file</translation>
    </message>
    <message>
        <source>传奇图片资源文件 (*.Wil)</source>
        <translation>Game image library (*.Wil)</translation>
    </message>
    <message>
        <source>请先打开一个Pak补丁！！！</source>
        <translation>Open a Pak package first.</translation>
    </message>
    <message>
        <source>必须是Pak补丁才可以改密码！！！</source>
        <translation>Only a Pak package has a password to change.</translation>
    </message>
    <message>
        <source>密码修改失败，密码没有修改 ！！！</source>
        <translation>The password could not be changed; it is as it was.</translation>
    </message>
    <message>
        <source>密码已修改，但密码文件保存失败 ！！！</source>
        <translation>The password was changed, but the password list could not be saved.</translation>
    </message>
    <message>
        <source>需要设置导出的文件目录 ！！！</source>
        <translation>Choose the folder to export to.</translation>
    </message>
    <message>
        <source>%1
%2 张图片未能写入</source>
        <translation>%1
%2 images could not be written</translation>
    </message>
    <message>
        <source>导出精灵表</source>
        <translation>Export sprite sheet</translation>
    </message>
    <message>
        <source>PNG 精灵表 (*.png)</source>
        <translation>PNG sprite sheet (*.png)</translation>
    </message>
    <message>
        <source>PNG文件 (*.PNG);;BMP文件 (*.bmp);;TGA文件 (*.TGA)</source>
        <translation>PNG files (*.PNG);;BMP files (*.bmp);;TGA files (*.TGA)</translation>
    </message>
    <message>
        <source>保存为图片文件</source>
        <translation>Save as picture file</translation>
    </message>
    <message>
        <source>PNG 文件 (*.PNG);;BMP 文件 (*.BMP);;TGA 文件 (*.TGA)</source>
        <translation>PNG files (*.PNG);;BMP files (*.BMP);;TGA files (*.TGA)</translation>
    </message>
    <message>
        <source>撤销上一次修改“%1”？</source>
        <translation>Undo the last edit, “%1”?</translation>
    </message>
    <message>
        <source>撤销失败 ！！！</source>
        <translation>The undo failed.</translation>
    </message>
    <message>
        <source>Pak文件密码修改</source>
        <translation>Change Pak password</translation>
    </message>
    <message>
        <source>备份原文件</source>
        <translation>Back up the file</translation>
    </message>
    <message>
        <source>开始修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>新密码:</source>
        <translation>New password:</translation>
    </message>
    <message>
        <source>单个文件转换</source>
        <translation>One file</translation>
    </message>
    <message>
        <source>批量文件转换</source>
        <translation>All files of a folder</translation>
    </message>
    <message>
        <source>转换类型</source>
        <translation>Conversion</translation>
    </message>
    <message>
        <source>旧文件:</source>
        <translation>Old file:</translation>
    </message>
    <message>
        <source>新文件:</source>
        <translation>New file:</translation>
    </message>
    <message>
        <source>是否压缩</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>不压缩</source>
        <translation>Uncompressed</translation>
    </message>
    <message>
        <source>压缩</source>
        <translation>Compressed</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>%1 数据转换(%2/%3)</source>
        <translation>%1 Convert (%2/%3)</translation>
    </message>
    <message>
        <source>浏览文件夹</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>Wis资源文件 文件 (*.Wis)</source>
        <translation>Wis library (*.Wis)</translation>
    </message>
    <message>
        <source>Wzl资源文件 文件 (*.Wzl)</source>
        <translation>Wzl library (*.Wzl)</translation>
    </message>
    <message>
        <source>Wil资源文件 文件 (*.Wil)</source>
        <translation>Wil library (*.Wil)</translation>
    </message>
    <message>
        <source>创建Data文件</source>
        <translation>Create Data file</translation>
    </message>
    <message>
        <source>[%1] 资源文件 文件 (*.Pak)</source>
        <translation>[%1] library (*.Pak)</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>删除图片</source>
        <translation>Delete images</translation>
    </message>
    <message>
        <source>图片编号</source>
        <translation>Image numbers</translation>
    </message>
    <message>
        <source>起始编号:</source>
        <translation>First:</translation>
    </message>
    <message>
        <source>结束编号:</source>
        <translation>Last:</translation>
    </message>
    <message>
        <source>删除方式</source>
        <translation>Deletion</translation>
    </message>
    <message>
        <source>彻底删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>空图片代替</source>
        <translation>Leave blank images</translation>
    </message>
    <message>
        <source>批量导出图片</source>
        <translation>Batch export</translation>
    </message>
    <message>
        <source>图片所在文件夹:</source>
        <translation>Picture folder:</translation>
    </message>
    <message>
        <source>只计算结束编号</source>
        <translation>Last image</translation>
    </message>
    <message>
        <source>根据起始计算结束编号</source>
        <translation>From first to last</translation>
    </message>
    <message>
        <source>导出文件格式</source>
        <translation>File format</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>自动模式会根据存储的文件格式导出相应的文件格式</source>
        <translation>Auto exports each image in the format it is stored in</translation>
    </message>
    <message>
        <source>大批量导出文件时，
尽量把其他程序全部关闭
开始导出时，
不要在操作电脑，等待导出完成</source>
        <translation>For a large export,
close other programs.
Once it has started,
leave the computer until it is done.</translation>
    </message>
    <message>
        <source>高速导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>图片导入</source>
        <translation>Import picture</translation>
    </message>
    <message>
        <source>导入方式</source>
        <translation>Placement</translation>
    </message>
    <message>
        <source>覆盖图片</source>
        <translation>Replace image</translation>
    </message>
    <message>
        <source>插入图片</source>
        <translation>Insert image</translation>
    </message>
    <message>
        <source>尾部添加</source>
        <translation>Append</translation>
    </message>
    <message>
        <source>批量导入图片</source>
        <translation>Batch import</translation>
    </message>
    <message>
        <source>添加张数:</source>
        <translation>Count:</translation>
    </message>
    <message>
        <source>精灵表文件:</source>
        <translation>Sprite sheet:</translation>
    </message>
    <message>
        <source>导入内容</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>图片和坐标</source>
        <translation>Pictures and offsets</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>空图片</source>
        <translation>Blank images</translation>
    </message>
    <message>
        <source>图片文件夹</source>
        <translation>Picture folder</translation>
    </message>
    <message>
        <source>精灵表 (JSON)</source>
        <translation>Sprite sheet (JSON)</translation>
    </message>
    <message>
        <source>来源:</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>图片索引号</source>
        <translation>Image numbers</translation>
    </message>
    <message>
        <source>从尾部添加</source>
        <translation>Append</translation>
    </message>
    <message>
        <source>按编号插入</source>
        <translation>Insert at number</translation>
    </message>
    <message>
        <source>按编号覆盖</source>
        <translation>Replace at number</translation>
    </message>
    <message>
        <source>坐标获得方式</source>
        <translation>Offsets from</translation>
    </message>
    <message>
        <source>同名坐标文件</source>
        <translation>Offset files of the same name</translation>
    </message>
    <message>
        <source>相同坐标</source>
        <translation>One offset for all</translation>
    </message>
    <message>
        <source>批量导入图片(%1/%2)</source>
        <translation>Batch import (%1/%2)</translation>
    </message>
    <message>
        <source>精灵表中心点</source>
        <translation>Sprite sheet pivots</translation>
    </message>
    <message>
        <source>坐标所在文件夹:</source>
        <translation>Offset folder:</translation>
    </message>
    <message>
        <source>打开精灵表</source>
        <translation>Open sprite sheet</translation>
    </message>
    <message>
        <source>精灵表 (*.json)</source>
        <translation>Sprite sheet (*.json)</translation>
    </message>
    <message>
        <source>%1 超出范围 %2 到 %3</source>
        <translation>%1 is outside %2 to %3</translation>
    </message>
    <message>
        <source>偏移坐标</source>
        <translation>Offsets</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>显示或隐藏密码</source>
        <translation>Show or hide the password</translation>
    </message>
    <message>
        <source>Pak补丁密码管理</source>
        <translation>Pak passwords</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>每一个Pak文件需要设置正确的读取密码，否则登录器无法正常读取该Pak文件
修改密码后点击保存，自动获取密码状态</source>
        <translation>Every Pak file needs its right password, or the game launcher cannot read it.
After changing passwords press Save; their state is checked again.</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>可以直接把登录器配置器目录下的“登录器参数\账号\我的登录器\登录器补丁读取规则”里的“Pak.txt”
放到WIL编辑器目录里就可以读取</source>
        <translation>The “Pak.txt” of the launcher configurator’s patch rules can be copied
into the editor’s folder to be read here</translation>
    </message>
    <message>
        <source>Pak文件 (*.Pak)</source>
        <translation>Pak files (*.Pak)</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>密码文件读取失败 ！！！
%1</source>
        <translation>The password list could not be read.
%1</translation>
    </message>
    <message>
        <source>密码文件保存失败 ！！！
%1</source>
        <translation>The password list could not be saved.
%1</translation>
    </message>
    <message>
        <source>%1位色</source>
        <translation>%1-bit colour</translation>
    </message>
    <message>
        <source> 压缩:</source>
        <translation> Compressed:</translation>
    </message>
    <message>
        <source>图片导出已停止</source>
        <translation>The export was stopped</translation>
    </message>
    <message>
        <source>转换已停止</source>
        <translation>The conversion was stopped</translation>
    </message>
    <message>
        <source>操作尚未完成。停止它并退出吗？</source>
        <translation>The operation has not finished. Stop it and quit?</translation>
    </message>
    <message>
        <source>操作已停止，文件没有修改</source>
        <translation>Stopped; the file was not changed.</translation>
    </message>
    <message>
        <source>复制图片</source>
        <translation>Copy images</translation>
    </message>
    <message>
        <source>粘贴图片（插入）</source>
        <translation>Paste images (insert)</translation>
    </message>
    <message>
        <source>粘贴图片（覆盖）</source>
        <translation>Paste images (replace)</translation>
    </message>
    <message>
        <source>已复制 %1 张图片</source>
        <translation>%1 images copied</translation>
    </message>
    <message>
        <source>从第 %1 号图片起覆盖</source>
        <translation>over the images from image %1 on</translation>
    </message>
    <message>
        <source>将 %1 的第 %2-%3 号图片（共 %4 张）%5？</source>
        <translation>Paste images %2-%3 of %1 (%4 images) %5?</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>图片粘贴成功(%1) ！！！</source>
        <translation>%1 images pasted.</translation>
    </message>
    <message>
        <source>移到尾部</source>
        <translation>to the end</translation>
    </message>
    <message>
        <source>移到第 %1 号图片之前</source>
        <translation>before image %1</translation>
    </message>
    <message>
        <source>将第 %1-%2 号图片（共 %3 张）%4？</source>
        <translation>Move images %1-%2 (%3 images) %4?</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>将第 %1 号图片%2？</source>
        <translation>Move image %1 %2?</translation>
    </message>
    <message>
        <source>仅在 A 中</source>
        <translation>only in A</translation>
    </message>
    <message>
        <source>仅在 B 中</source>
        <translation>only in B</translation>
    </message>
    <message>
        <source>A 中无法读取</source>
        <translation>unreadable in A</translation>
    </message>
    <message>
        <source>B 中无法读取</source>
        <translation>unreadable in B</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>size</translation>
    </message>
    <message>
        <source>像素</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>比较 A: %1  B: %2</source>
        <translation>Compare A: %1  B: %2</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>差异</source>
        <translation>Differences</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>已停止：%1 个编号不同</source>
        <translation>Stopped: %1 numbers differ</translation>
    </message>
    <message>
        <source>比较了 %1 个编号，%2 个不同</source>
        <translation>%1 numbers compared, %2 differ</translation>
    </message>
    <message>
        <source>（无此图片）</source>
        <translation>(no such image)</translation>
    </message>
    <message>
        <source>（无法读取）</source>
        <translation>(unreadable)</translation>
    </message>
    <message>
        <source>比较</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>此次修改超出撤销记录的容量，无法撤销</source>
        <translation>This edit is larger than the undo history may keep: it cannot be undone</translation>
    </message>
    <message>
        <source>重做修改“%1”？</source>
        <translation>Redo the edit &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>撤销最近的 %1 次修改，直到“%2”？</source>
        <translation>Undo the last %1 edits, back to &quot;%2&quot;?</translation>
    </message>
    <message>
        <source>重做 %1 次修改，直到“%2”？</source>
        <translation>Redo %1 edits, up to &quot;%2&quot;?</translation>
    </message>
    <message>
        <source>此次撤销无法重做</source>
        <translation>This undo cannot be redone</translation>
    </message>
    <message>
        <source>重做失败 ！！！</source>
        <translation>The redo failed.</translation>
    </message>
    <message>
        <source>没有可撤销或重做的修改</source>
        <translation>Nothing to undo or redo</translation>
    </message>
    <message>
        <source>撤销 (Ctrl+Z)，重做 (Ctrl+Shift+Z 或 Ctrl+Y)；箭头列出各步</source>
        <translation>Undo (Ctrl+Z), redo (Ctrl+Shift+Z or Ctrl+Y); the arrow lists the steps</translation>
    </message>
    <message>
        <source>启动时重新打开上次的文件</source>
        <translation>Reopen the last run&apos;s libraries at start</translation>
    </message>
    <message>
        <source>无法保存设置</source>
        <translation>Cannot save the setting</translation>
    </message>
    <message>
        <source>并排</source>
        <translation>Side by side</translation>
    </message>
    <message>
        <source>并排显示两个文件的图片（可在两者之间拖动图片）</source>
        <translation>Show two libraries' images side by side (drag images between them)</translation>
    </message>
    <message>
        <source>并排显示的文件</source>
        <translation>The library shown beside</translation>
    </message>
    <message>
        <source>（没有其他打开的文件）</source>
        <translation>(no other library is open)</translation>
    </message>
</context>
</TS>
