// A folder the page holds a File System Access handle of (opened with the folder picker, or
// dropped where the browser gives one): its entries read through the handle, and a watch that
// says when what the page reads of it has changed on disk (FileSystemObserver where the browser
// has it, else a look at the files' sizes and times every second).
'use strict';
window.stageWatch = (function () {
  const POLL_MS = 1000;   // how often a browser without FileSystemObserver looks again
  const SETTLE_MS = 150;  // changes come in bursts (an editor's save): looked at once they settle

  // Every entry under dir, as a drop's walk gives them: { path, file }, paths starting with
  // prefix, file null for a folder and undefined (with the error) for a file the browser cannot
  // read back (gone since it was listed). With top given, only the folders at the top whose names
  // it takes are entered, and the files at the top are left out.
  async function walk(dir, prefix, out, top = null) {
    for await (const [name, child] of dir.entries()) {
      const path = prefix + name;
      if (child.kind === 'directory') {
        if (top !== null && !top(name)) continue;
        out.push({ path, file: null });
        await walk(child, path + '/', out);
      } else if (top === null) {
        try {
          out.push({ path, file: await child.getFile() });
        } catch (error) {
          out.push({ path, file: undefined, error });
        }
      }
    }
    return out;
  }

  // The folder's entries, their paths starting with its own name.
  const list = (handle) => walk(handle, handle.name + '/', []);

  // What the page reads of entries: each one's path, and a file's size and time.
  const stamp = (entries) => entries.map(({ path, file }) => (file === null ? 'd ' + path
    : 'f ' + path + ' ' + (file ? file.size + ' ' + file.lastModified : 'unreadable'))).sort().join('\n');

  // Watches the folders under root (a directory handle) whose names isWatched takes, calling
  // changed() (async; false when it could not take the change, to be looked at again) once what
  // the page reads of them differs from loaded, the entries the run was given (their paths from
  // root on, walk's with top). { stop, observed }.
  function watch(root, isWatched, changed, loaded) {
    let stopped = false;
    let seen = stamp(loaded);  // what the page read last
    let timer = 0;
    let looking = false;
    let again = false;
    let observer = null;

    async function look() {
      timer = 0;
      if (stopped) return;
      if (looking) {
        again = true;
        return;
      }
      looking = true;
      try {
        let now = null;
        try {
          now = stamp(await walk(root, '', [], isWatched));
        } catch (error) {
          now = 'unreadable: ' + error.name;  // the folder itself is gone or no longer allowed
        }
        if (!stopped && now !== seen) {
          seen = now;
          if (!(await changed())) seen = '';
        }
      } finally {
        looking = false;
      }
      if (stopped) return;
      if (again || seen === '') {
        again = false;
        soon(SETTLE_MS);
      } else if (observer === null) {
        soon(POLL_MS);
      }
    }
    function soon(ms) {
      if (timer === 0 && !stopped) timer = setTimeout(look, ms);
    }

    // The poll runs until the browser's observer is in place (which takes it a second or more),
    // then one look catches what changed meanwhile; where observing is refused (too many
    // watches here), the poll goes on.
    soon(POLL_MS);
    if (typeof FileSystemObserver === 'function') {
      const watcher = new FileSystemObserver(() => soon(SETTLE_MS));
      watcher.observe(root, { recursive: true }).then(() => {
        if (stopped) return watcher.disconnect();
        observer = watcher;
        clearTimeout(timer);
        timer = 0;
        soon(0);
      }, () => {});
    }
    return {
      observed: () => observer !== null,
      stop() {
        stopped = true;
        clearTimeout(timer);
        if (observer !== null) observer.disconnect();
      },
    };
  }

  return { list, walk, watch };
})();
