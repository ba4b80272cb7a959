// node_library.js -- for the suite under node: fsync reaches node's own file system (NODERAWFS),
// where the browser library's fsync looks for a mounted file system and finds none.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function (fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    try {
      require('fs').fsyncSync(stream.nfd);
    } catch (e) {
      return {{{ cDefine('EIO') }}};
    }
    return 0;
  },
});
