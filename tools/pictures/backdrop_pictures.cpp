#include "tools/pictures/picture.h"

namespace lr8::pictures {

void addBackdropPictures(std::vector<Picture>&) {}

}  // namespace lr8::pictures
