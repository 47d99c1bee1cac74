// Stands in front of the real header for code above the engine layer; see platform/CMakeLists.txt.
#error "only platform/ talks to SDL2, OpenGL, OpenAL and Bullet: include its headers instead"
