// The frames panel: the program's 27 frame slots as a contact sheet, each drawn by the program's
// own TGA decode (StageFrameShown), with its file name and, when the program refuses or lacks
// it, why.
'use strict';
window.stageFrames = (function () {
  const SLOTS = 27;

  // Shows program's frames (its files in place) in the panel; refusals is the page's texts by code.
  function show(program, files, refusals) {
    const sheet = document.getElementById('frames');
    sheet.textContent = '';
    const shown = program._malloc(12);
    const slots = [];
    for (let slot = 1; slot <= SLOTS; ++slot) {
      const path = program.UTF8ToString(program._StageFramePath(slot));
      const at = program._StageFrameShown(slot, shown);
      const [w, h, why] = Array.from(program.HEAP32.subarray(shown >> 2, (shown >> 2) + 3));
      const figure = document.createElement('figure');
      const caption = document.createElement('figcaption');
      let note = '';
      if (at !== 0) {
        const canvas = document.createElement('canvas');
        canvas.width = w;
        canvas.height = h;
        const image = new ImageData(new Uint8ClampedArray(program.HEAPU8.slice(at, at + w * h * 4).buffer), w, h);
        canvas.getContext('2d').putImageData(image, 0, 0);
        program._free(at);
        figure.appendChild(canvas);
      } else {
        const empty = document.createElement('div');
        empty.className = 'refused';
        figure.appendChild(empty);
        note = files.has(path) ? 'refused: ' + refusals[why] : 'missing';
      }
      caption.textContent = 'slot ' + slot + ' · ' + path + (note ? ' · ' + note : '');
      figure.appendChild(caption);
      if (note) figure.classList.add('refused');
      sheet.appendChild(figure);
      slots.push({ slot, path, note });
    }
    program._free(shown);
    return slots;
  }

  return { show };
})();
