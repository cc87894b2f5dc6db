/*
 * Builds the blank screen image, writing every byte because the array starts uninitialised.
 */
#include "platform/pc/Screen.h"

namespace velm {

ScreenImage BlankImage() {
  ScreenImage image;
  for (std::size_t i = 0; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = 0x07;
  }
  return image;
}

}  // namespace velm
