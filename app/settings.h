// The program's only settings: the web addresses that the Help menu and the About box open.
#pragma once

namespace pelterra::app {

inline constexpr char kHomePageUrl[] = "https://www.pelterra.org";
inline constexpr char kOnlineHelpUrl[] = "https://www.pelterra.org/pelterrahelp.html";

}  // namespace pelterra::app
