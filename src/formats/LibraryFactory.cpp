#include "formats/LibraryFactory.h"

#include "core/StringUtil.h"
#include "formats/Wil.h"
#include "formats/Wis.h"
#include "formats/Wzl.h"

namespace ombrelia {

TImageType DetectImageType(const std::string& fileName) {
  const std::string ext = ExtractFileExt(fileName);
  if (SameText(ext, ".Wis")) return t_Wis;
  if (SameText(ext, ".Wzl")) return t_Wzl;
  return t_Wil;
}

std::unique_ptr<TGameImages> CreateLibrary(TImageType type, const std::string& fileName) {
  switch (type) {
    case t_Wil: return std::make_unique<TWil>(fileName);
    case t_Wis: return std::make_unique<TWis>(fileName);
    case t_Wzl: return std::make_unique<TWzl>(fileName);
    default: return nullptr;
  }
}

}  // namespace ombrelia
