// The windows' artwork on GTK.  The pictures are compiled into the program
// (resources/zarvok.gresource.xml), so an installed launcher needs no files
// beside it, and gdk-pixbuf decodes them: PNG, and BMP in the 24-bit and
// 16-bit 5-5-5 bit-field forms the buttons use.
#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

#include "controls/my_image.h"

namespace zarvok::gtk {

// The picture file, e.g. "launcher_background.png", with a reference for
// the caller; null when the program has no such picture.
GdkPixbuf* LoadPixbuf(const std::string& file);

// The picture file's bytes as stored, with a reference for the caller; null
// when the program has no such picture.
GBytes* PictureBytes(const std::string& file);
// The picture file's own bytes; "" when the program has no such picture.
std::string PictureFile(const std::string& file);

// The same as plain opaque pixels, with the pixel format its file has; an
// empty picture when there is none.
TBitmap LoadPicture(const std::string& file);

}  // namespace zarvok::gtk
