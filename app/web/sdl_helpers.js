// SDL's browser sound calls two helpers of the toolchain's JavaScript library that nothing else
// pulls in; the page's C++ calls this once at start so that they are linked.
mergeInto(LibraryManager.library, {
  emberblade_link_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  emberblade_link_sdl_helpers: function() {},
});
