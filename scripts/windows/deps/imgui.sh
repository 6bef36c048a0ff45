source=imgui
needs="freetype glfw3 zlib"

# Debian's own Makefile for the library builds every back end and uses
# Debian's stb package; this build file takes the core, the C++ string
# helpers, the FreeType rasteriser and the GLFW and OpenGL 3 back ends,
# with the stb copies Dear ImGui carries.
build() {
  cmake_build "$windows_dir/deps/imgui" -DIMGUI_SOURCE="$src" -DIMGUI_VERSION="$version"
}
