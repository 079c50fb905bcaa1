// The program's only settings: the web addresses that the Help menu and the About box open.
#pragma once

namespace pelterra::app {

inline constexpr char HomePageUrl[] = "https://www.pelterra.org";
inline constexpr char OnlineHelpUrl[] = "https://www.pelterra.org/pelterrahelp.html";

}  // namespace pelterra::app
