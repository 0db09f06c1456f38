# SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, with recovery off so that any finding ends the
# program with a failure (and so fails the test that ran it).
option(SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
endif()
