#include "tools/pictures/picture.h"

namespace lr8::pictures {

void addPotPicture(std::vector<Picture>&) {}

}  // namespace lr8::pictures
