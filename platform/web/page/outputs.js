// The bench's GIF of the run (or of a range of its ticks) and PNG of the tick shown, written by
// the recorder's own writers inside the program (tools/web/page_outputs.cpp) as those ticks run
// again from their snapshots; each is then offered as a download, and the run goes on as it was.
'use strict';
window.stageOutputs = (function () {
  const $ = (id) => document.getElementById(id);
  let program = null;   // the running program's module
  let done = null;      // resolves with whether the output being made was written
  const say = (text) => { $('output-status').textContent = text; };
  const pad = (n) => String(n).padStart(5, '0');

  function offer(link, name, bytes, type) {
    if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    link.textContent = name + ' (' + bytes.length.toLocaleString('en') + ' bytes)';
    link.hidden = false;
  }

  // Ticks from..to run again with the output asked for (arm: its path in the program's memory,
  // or 0), held at `to`; then back to the tick shown before, held or going on as before. The
  // file's bytes; null when the program refused to make it, false when it was not written.
  // (The program is called directly: ccall, while the program waits for a frame, answers with
  // a promise of the run's end.)
  async function make(arm, from, to) {
    const rate = stageBench.rate(), shown = stageBench.shownTick;
    stageBench.hold(true);
    const written = new Promise((resolve) => { done = resolve; });
    const at = arm();
    if (at === 0 || !program._StageRunAgain(from, to)) {
      program._StageDropOutput();
      done = null;
      if (rate !== 0) stageBench.hold(false);
      return null;
    }
    const ok = await written;
    if (!stage.ended && shown !== to && shown >= 1) program._StageShowTick(shown);
    if (rate !== 0) stageBench.hold(false);
    if (!ok) return false;
    const path = program.UTF8ToString(at);
    const bytes = program.FS.readFile(path);
    program.FS.unlink(path);
    return bytes;
  }

  // Whether the run can be run again now: it has ticks, still runs, and makes nothing else.
  function ready() {
    if (program === null || stage.ended) say('The run has ended: Start again to run it anew.');
    else if (done !== null) say('Still making the last one.');
    else if (program._StageLastTick() === 0) say('No tick has run yet.');
    else return true;
    return false;
  }

  $('make-gif').addEventListener('click', async () => {
    if (!ready()) return;
    const last = program._StageLastTick();
    const from = Number($('gif-from').value || 1), to = Number($('gif-to').value || last);
    if (!Number.isInteger(from) || !Number.isInteger(to) || from < 1 || to < from || to > last) {
      say('The GIF takes ticks from 1 to ' + last + ', the first no later than the last.');
      return;
    }
    say('Making the GIF of ticks ' + from + ' to ' + to + '…');
    const ok = await make(() => program._StageGifOfTicks(from, to), from, to);
    if (!ok) {
      say('No GIF of ticks ' + from + ' to ' + to + (ok === null
        ? ': a GIF shows ticks 1, 4, 7, … (every third, as stage-record --gif), and these hold none.'
        : ': the run was stepped meanwhile.'));
      return;
    }
    offer($('gif-download'), 'stage-ticks-' + from + '-' + to + '.gif', ok, 'image/gif');
    say('The GIF of ticks ' + from + ' to ' + to + ' is ready.');
  });

  $('make-png').addEventListener('click', async () => {
    if (!ready()) return;
    const tick = stageBench.shownTick;
    say('Making the PNG of tick ' + tick + '…');
    const ok = tick >= 1 && await make(() => program._StagePngOfTick(tick), tick, tick);
    if (!ok) {
      say('No PNG of tick ' + tick + ': the run was stepped meanwhile.');
      return;
    }
    offer($('png-download'), 'tick_' + pad(tick) + '.png', ok, 'image/png');
    say('The PNG of tick ' + tick + ' is ready.');
  });

  // A new run: its module, before it starts. What was being made for the last one is dropped.
  function attach(module) {
    if (done !== null) done(false);
    done = null;
    program = module;
    program.onOutput = (written) => {
      const resolve = done;
      done = null;
      if (resolve) resolve(written);
    };
  }

  return { attach };
})();
