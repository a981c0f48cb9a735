// The picture functions linked into the program, where no module is built.

#include "picture_module.h"

extern "C" const velmaro::cli::PictureFunctions* velmaro_picture_functions();

namespace velmaro::cli {

const PictureFunctions& LoadPictureFunctions() {
  return *velmaro_picture_functions();
}

}  // namespace velmaro::cli
