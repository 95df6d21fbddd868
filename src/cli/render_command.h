// `mirevale render`: the scene exactly as the player runs it, on a simulated
// frame clock, headless, written as PNG pictures.
#pragma once

#include <string>
#include <vector>

namespace mirevale::cli {

int Render(const std::vector<std::string>& args);

}  // namespace mirevale::cli
