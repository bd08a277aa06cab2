// The old OS's conventions as the tools rely on them live in the other files of this folder.
namespace os {}
