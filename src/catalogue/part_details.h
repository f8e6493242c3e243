#pragma once

#include <optional>
#include <string>

namespace core {

// The weight a part's sub-group field carries: characters 2-10 of CAT:SPARE, when
// numeric, in units of 1/10000 kg.
std::optional<double> partWeight(const std::string& spare);

// The picture of a part: the first file in `imageDir` named after the part code
// with any extension, else "BmbLogo.bmp" there; empty when neither exists.
std::string partPicture(const std::string& imageDir, const std::string& code);

// The folder of part pictures: [DATA] ImagePath of the program INI file, or the data path.
std::string pictureFolder();

} // namespace core
