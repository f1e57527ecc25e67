#include "tools/pictures/picture.h"

namespace lr8::pictures {

void addIngredientPictures(std::vector<Picture>&) {}

}  // namespace lr8::pictures
