// The texts the main window shows about the open library and the image
// shown: the format and depth of status pane 4, the image details of pane 3,
// the position of pane 2 and the numbers under the thumbnails.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace ombrelia {
class TGameImages;
}

namespace ombrelia::app {

// Pane 4 once a library is open: "Wil 16位真彩", "Wis 8位色", "Wzl", "Pak ".
QString LibraryFormatText(const TGameImages& library);

// Pane 4 when image index is shown: for a package or WZL library the depth
// and compression of that image ("Pak(3) 16位色 压缩:FALSE", "Wzl 8位色
// 压缩:TRUE"); an empty text where the image's header cannot be read;
// nothing where the pane keeps its text (WIL, WIS, a WZL image of an unknown
// format code).
std::optional<QString> ImageFormatText(const TGameImages& library, int32_t index);

// Pane 3: "序号:00007 宽:40 高:30 偏移坐标:-3,5".
QString ImageDetailsText(int32_t index, int32_t width, int32_t height, int32_t x, int32_t y);
// Pane 2: "8/25".
QString PositionText(int32_t shown, int32_t count);
// A thumbnail's label: the number with at least five digits ("00007", "123456").
QString ThumbnailLabel(int32_t index);

}  // namespace ombrelia::app
