// The page around the game: the picture fitted to the screen, sound unlocked by the first
// key or touch, the fullscreen button, the selector and delay boxes over the game's own,
// the one-line notices, and the service worker that keeps the page for offline play.
(function () {
  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var help = document.getElementById('help');
  var menu = document.getElementById('menu');
  var steer = document.getElementById('steer');
  var noticeLine = document.getElementById('notice');
  var gap = 6;  // the stage's gap between its parts
  var frame = document.getElementById('frame');
  var strip = document.getElementById('strip');
  var view = document.getElementById('view');
  var waitCaption = document.getElementById('wait-caption');

  // The scale the picture is shown at, in CSS pixels per picture pixel: a whole number of
  // screen pixels per picture pixel where that fills at least three quarters of the room,
  // else the largest size that fits, keeping the picture's shape.
  function pictureScale(width, height, roomWidth, roomHeight, devicePixels) {
    var fit = Math.min(roomWidth / width, roomHeight / height) * devicePixels;
    var whole = Math.floor(fit);
    return (whole >= 1 && whole >= 0.75 * fit ? whole : fit) / devicePixels;
  }

  // The game is told of a touch screen (its title names no keys then), now or once it runs.
  function tellTouch() {
    if (Module.calledRun || Module.k1ready) Module.ccall('k1_touch', null, [], []);
  }

  // Touch controls once the screen is known to be touched: a coarse pointer, or a touch.
  var touch = false;
  function useTouch() {
    if (touch) return;
    touch = true;
    document.body.classList.add('touch');
    tellTouch();
    fit();
  }
  window.addEventListener('pointerdown', function (e) { if (e.pointerType === 'touch') useTouch(); }, true);
  window.addEventListener('touchstart', useTouch, {capture: true, passive: true});

  // Where the game says each element lies in its picture, by name: {el, x, y, w, h}.
  var layout = null;
  function readLayout(text) {
    var named = {};
    text.split('\n').forEach(function (line) {
      var f = line.split(' ');
      if (f.length === 6) named[f[0]] = {el: Number(f[1]), x: Number(f[2]), y: Number(f[3]), w: Number(f[4]), h: Number(f[5])};
    });
    if (!named.Display || !named.CarSel || !named.Gamewait || !named.Spdlbl) return;
    layout = named;
    boxes.carsel.el = named.CarSel.el;
    boxes.delay.el = named.Gamewait.el;
    fit();
  }

  // The readouts of the strip, each with its caption, in two rows: rank, speed and
  // condition; the place, the time and the best rank. A screen too short for that and a
  // view as wide as the screen has them all in one row.
  var twoRows = [[['Rank', 'SCORElab3'], ['Text1', 'SCORElab0', 'Label3'], ['HitP', 'SCORElab4']],
                 [['CityDisp', 'Label2'], ['Mtime', 'SCORElab2'], ['HighSc', 'SCORElab1']]];
  var arrangements = [twoRows, [twoRows[0].concat(twoRows[1])]];
  var cellGap = 6;  // picture pixels between two readouts
  var stripSide = 4;  // CSS pixels kept clear at the screen's sides
  function union(names) {
    var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    names.forEach(function (n) {
      var r = layout[n];
      x0 = Math.min(x0, r.x); y0 = Math.min(y0, r.y); x1 = Math.max(x1, r.x + r.w); y1 = Math.max(y1, r.y + r.h);
    });
    return {x: x0, y: y0, w: x1 - x0, h: y1 - y0};
  }
  // The strip's cells for a screen this wide, in CSS pixels: each readout's picture
  // rectangle (src) and where it is shown (left, top, width, height).
  var cells = [], stripHeight = 0;
  function planStrip(width, readouts) {
    var rows = readouts.map(function (row) { return row.map(union); });
    var widest = Math.max.apply(null, rows.map(function (row) {
      return row.reduce(function (sum, r) { return sum + r.w; }, 0) + cellGap * (row.length - 1);
    }));
    var s = Math.min((width - 2 * stripSide) / widest, 3);
    cells = [];
    var top = 0;
    rows.forEach(function (row, i) {
      var used = (row.reduce(function (sum, r) { return sum + r.w; }, 0) + cellGap * (row.length - 1)) * s;
      var left = (width - used) / 2;
      row.forEach(function (r, j) {
        cells.push({names: readouts[i][j], src: r, left: left, top: top, width: r.w * s, height: r.h * s});
        left += (r.w + cellGap) * s;
      });
      top += (Math.max.apply(null, row.map(function (r) { return r.h; })) + (i + 1 < rows.length ? cellGap : 0)) * s;
    });
    stripHeight = Math.ceil(top);
    window.k1cells = cells;
    return s;
  }

  // The strip's screen pixels, each taken from the nearest picture pixel: for every
  // readout the picture's column and row of each of its screen columns and rows.
  var stripImage = null, stripMaps = [];
  function mapStrip(dpr) {
    stripImage = strip.getContext('2d').createImageData(strip.width, strip.height);
    stripMaps = cells.map(function (cell) {
      var x0 = Math.round(cell.left * dpr), y0 = Math.round(cell.top * dpr);
      var x1 = Math.min(strip.width, Math.round((cell.left + cell.width) * dpr));
      var y1 = Math.min(strip.height, Math.round((cell.top + cell.height) * dpr));
      var along = function (from, to, src, count) {
        var at = [];
        for (var i = from; i < to; i++) at.push(src + Math.min(count - 1, Math.floor((i - from + 0.5) * count / (to - from))));
        return at;
      };
      return {x0: x0, y0: y0, xs: along(x0, x1, cell.src.x, cell.src.w), ys: along(y0, y1, cell.src.y, cell.src.h)};
    });
  }

  // The narrow layout's pictures, copied from the game's whole picture as it is shown:
  // the view at its own pixels (the browser enlarges it sharp), the strip at the
  // screen's, each readout enlarged here pixel by pixel.
  var narrow = false;
  function drawNarrow() {
    if (!narrow || !Module.k1image) return;
    var d = layout.Display, v = view.getContext('2d');
    v.drawImage(canvas, d.x, d.y, d.w, d.h, 0, 0, d.w, d.h);
    var from = new Uint32Array(Module.k1image.data.buffer), width = Module.k1image.width;
    var to = new Uint32Array(stripImage.data.buffer), stride = stripImage.width;
    to.fill(0xff000000);
    stripMaps.forEach(function (m) {
      for (var j = 0; j < m.ys.length; j++) {
        var row = m.ys[j] * width, out = (m.y0 + j) * stride + m.x0;
        for (var i = 0; i < m.xs.length; i++) to[out + i] = from[row + m.xs[i]];
      }
    });
    strip.getContext('2d').putImageData(stripImage, 0, 0);
    if (waitCaption.style.display === 'block') {
      var w = layout.Spdlbl, t = waitCaption.getContext('2d');
      t.imageSmoothingEnabled = false;
      t.drawImage(canvas, w.x, w.y, w.w, w.h, 0, 0, waitCaption.width, waitCaption.height);
    }
  }

  // The room left to the picture by the controls and lines beside or below it.
  function room() {
    var s = getComputedStyle(stage);
    var w = stage.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight);
    var h = stage.clientHeight - parseFloat(s.paddingTop) - parseFloat(s.paddingBottom);
    if (!touch) return {w: w, h: h - menu.offsetHeight - help.offsetHeight - 2 * gap};
    if (h >= w) return {w: w, h: h - steer.offsetHeight - menu.offsetHeight - 2 * gap - 32};
    var side = steer.offsetWidth + 24;  // the menu's buttons wrap to the same width
    return {w: w - 2 * side - 2 * gap, h: h};
  }

  // The boxes' row below the view on a narrow screen: their size in CSS pixels per
  // picture pixel, and its height.
  var boxScale = 1, boxRow = 0;
  var scale = 1;
  function fit() {
    var portrait = window.innerHeight >= window.innerWidth;
    document.body.classList.toggle('portrait', portrait);
    document.body.classList.toggle('landscape', !portrait);
    // Upright on a screen narrower than the whole picture: the view as wide as the screen.
    narrow = !!layout && portrait && window.innerWidth < canvas.width;
    document.body.classList.toggle('narrow', narrow);
    var r = room();
    var w = canvas.width, h = canvas.height;
    if (narrow) {
      var d = layout.Display;
      boxScale = Math.min(2, (r.w - 4 * margin - 8) / (layout.CarSel.w + layout.Gamewait.w + layout.Spdlbl.w));
      boxRow = Math.ceil(Math.max(layout.CarSel.h, layout.Gamewait.h, layout.Spdlbl.h) * boxScale + 2 * margin);
      var viewScale = function () { return Math.min(r.w / d.w, (r.h - stripHeight - boxRow - gap) / d.h); };
      planStrip(r.w, arrangements[0]);
      scale = viewScale();
      if (scale < r.w / d.w) {
        planStrip(r.w, arrangements[1]);
        if (viewScale() > scale) scale = viewScale();
        else planStrip(r.w, arrangements[0]);
      }
      var dpr = window.devicePixelRatio || 1;
      strip.style.width = r.w + 'px';
      strip.style.height = stripHeight + 'px';
      strip.width = Math.round(r.w * dpr);
      strip.height = Math.round(stripHeight * dpr);
      mapStrip(dpr);
      view.width = d.w;
      view.height = d.h;
      view.style.width = d.w * scale + 'px';
      view.style.height = d.h * scale + 'px';
      view.style.marginLeft = view.style.marginRight = 'auto';
      frame.style.width = r.w + 'px';
      frame.style.paddingBottom = boxRow + 'px';
    } else {
      scale = pictureScale(w, h, Math.max(r.w, 1), Math.max(r.h, 1), window.devicePixelRatio || 1);
      canvas.style.width = (w * scale) + 'px';
      canvas.style.height = (h * scale) + 'px';
      frame.style.width = frame.style.paddingBottom = '';
    }
    window.k1scale = scale;
    place();
    drawNarrow();
  }
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  document.addEventListener('fullscreenchange', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);

  function unlockSound() {
    if (!Module.k1audio) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (Context) Module.k1audio = new Context();
    }
    if (Module.k1audio && Module.k1audio.state === 'suspended') Module.k1audio.resume().then(joinTune);
    else joinTune();
  }
  // A tune the game asked for while sound was not yet allowed joins in now.
  function joinTune() { if (Module.k1tuneJoin) Module.k1tuneJoin(); }
  window.addEventListener('keydown', function (e) { if (e.isTrusted) unlockSound(); }, true);
  window.addEventListener('pointerdown', unlockSound, true);

  // Full screen, on its side where the browser lets the page turn it.
  var whole = document.documentElement;
  var fullscreen = document.getElementById('fullscreen');
  if (!whole.requestFullscreen) fullscreen.style.display = 'none';
  fullscreen.addEventListener('click', function (e) {
    e.target.blur();
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (whole.requestFullscreen) {
      whole.requestFullscreen({navigationUI: 'hide'}).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () {});
    }
    canvas.focus();
  });

  // One line at the top of the page for what the game could not do, each thing told once.
  var told = [];
  function notice(line) {
    if (told.indexOf(line) >= 0) return;
    told.push(line);
    noticeLine.textContent = told.join(' ');
    noticeLine.style.display = 'block';
  }
  noticeLine.addEventListener('click', function () { noticeLine.style.display = 'none'; });
  window.k1notice = notice;

  // The selector and the delay box as the page's own controls, over the game's boxes. On a
  // touch screen each has a clear margin around it that a finger can hit too, so that the
  // boxes stay the game's size and cover nothing beside them.
  var boxes = {
    carsel: {el: -1, name: 'CarSel', holder: 'carsel-box', display: 'flex'},
    delay: {el: -1, name: 'Gamewait', holder: 'delay', display: 'block'},
  };
  var arrowWidth = 16;  // the selector's arrow button, as the desktop draws it
  var margin = 12;      // CSS pixels of the touch margin
  var list = document.getElementById('carsel-list');
  var items = Array.prototype.slice.call(list.children);
  // Each box where it is shown, in CSS pixels: over the game's own box, or on a narrow
  // screen in the row below the view, the selector on the left and the delay box with its
  // caption on the right, at the thumbs' height.
  function shownAt(id) {
    var r = layout[boxes[id].name];
    if (!narrow) return {x: r.x * scale, y: r.y * scale, w: r.w * scale, h: r.h * scale, s: scale};
    var s = boxScale, top = frame.clientHeight - boxRow + margin, width = frame.clientWidth;
    return {x: id === 'carsel' ? margin : width - margin - r.w * s, y: top, w: r.w * s, h: r.h * s, s: s};
  }
  function place() {
    if (!layout) return;
    var m = touch || narrow ? margin : 0;
    for (var id in boxes) {
      var holder = document.getElementById(boxes[id].holder), b = shownAt(id);
      // No margin past the picture's left edge, which may be the screen's.
      var left = Math.min(m, b.x);
      holder.style.left = b.x - left + 'px';
      holder.style.top = b.y - m + 'px';
      holder.style.width = b.w + left + m + 'px';
      holder.style.height = b.h + 2 * m + 'px';
      holder.style.borderWidth = m ? m + 'px ' + m + 'px ' + m + 'px ' + left + 'px' : '';
      document.getElementById(id).style.fontSize = 12 * b.s + 'px';
    }
    var c = shownAt('carsel'), button = document.getElementById('carsel-open');
    button.style.width = arrowWidth * c.s + 'px';
    button.style.fontSize = 12 * c.s + 'px';
    list.style.left = c.x + 'px';
    list.style.top = c.y + c.h + 'px';
    list.style.minWidth = c.w + 'px';
    list.style.width = touch ? 'auto' : c.w + 'px';
    list.style.fontSize = (touch ? Math.max(16, 12 * c.s) : 12 * c.s) + 'px';
    // The delay box's caption, left of it on a narrow screen (on the picture otherwise).
    var d = shownAt('delay'), w = layout.Spdlbl, dpr = window.devicePixelRatio || 1;
    waitCaption.style.width = w.w * d.s + 'px';
    waitCaption.style.height = w.h * d.s + 'px';
    waitCaption.width = Math.round(w.w * d.s * dpr);
    waitCaption.height = Math.round(w.h * d.s * dpr);
    waitCaption.style.left = d.x - m - w.w * d.s + 'px';
    waitCaption.style.top = d.y + (d.h - w.h * d.s) / 2 + 'px';
  }
  function typed(id, text) {
    Module.ccall('k1_box_typed', null, ['number', 'string'], [boxes[id].el, text]);
  }
  Object.keys(boxes).forEach(function (id) {
    document.getElementById(id).addEventListener('input', function (e) { typed(id, e.target.value); });
    document.getElementById(id).addEventListener('change', function () { canvas.focus(); });
  });

  // The selector's list: the arrow opens and closes it, a click on an item chooses it, and
  // Up and Down step through the items while the selector has the keyboard.
  var carsel = document.getElementById('carsel');
  function choose(text) {
    carsel.value = text;
    typed('carsel', text);
  }
  function openList(open) {
    list.style.display = open ? 'block' : 'none';
    items.forEach(function (li) { li.className = li.textContent === carsel.value ? 'lit' : ''; });
  }
  document.getElementById('carsel-open').addEventListener('mousedown', function (e) {
    e.preventDefault();  // the keyboard stays where it was
    openList(list.style.display !== 'block');
  });
  // A finger on the selector's margin opens its list too, and so does one on the selector
  // itself: a phone's own keyboard would only cover the list.
  document.getElementById('carsel-box').addEventListener('mousedown', function (e) {
    if (e.target.id !== 'carsel-box' && !(touch && e.target.id === 'carsel')) return;
    e.preventDefault();
    openList(list.style.display !== 'block');
  });
  items.forEach(function (li) {
    li.addEventListener('mousedown', function (e) {
      e.preventDefault();
      choose(li.textContent);
      openList(false);
      canvas.focus();
    });
    li.addEventListener('mouseenter', function () {
      items.forEach(function (other) { other.className = other === li ? 'lit' : ''; });
    });
  });
  document.addEventListener('mousedown', function (e) {
    if (!list.contains(e.target) && e.target.id !== 'carsel-open' && e.target.id !== 'carsel-box' &&
        !(touch && e.target.id === 'carsel')) openList(false);
  });
  carsel.addEventListener('keydown', function (e) {
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
    e.preventDefault();
    var names = items.map(function (li) { return li.textContent; });
    var at = names.indexOf(carsel.value);
    var next = at < 0 ? 0 : Math.max(0, Math.min(names.length - 1, at + (e.key === 'ArrowDown' ? 1 : -1)));
    choose(names[next]);
    if (list.style.display === 'block') openList(true);
  });

  function showBox(id, shown, text) {
    var input = document.getElementById(id), holder = document.getElementById(boxes[id].holder);
    holder.style.display = shown ? boxes[id].display : 'none';
    if (id === 'delay') waitCaption.style.display = shown && narrow ? 'block' : 'none';
    if (!shown && id === 'carsel') openList(false);
    if (!shown && document.activeElement === input) canvas.focus();
    if (document.activeElement !== input && input.value !== text) input.value = text;
  }

  // The game stopped where it must not go on: the page starts it again at the title, with
  // the reason on the notice line; a game that stops again at once is left stopped.
  var restartKey = 'kelto1:restarted', lineKey = 'kelto1:stopped';
  function stopped(what) {
    var reason = String(what || 'an error');
    try {
      var last = Number(sessionStorage.getItem(restartKey) || 0);
      if (Date.now() - last > 20000) {
        sessionStorage.setItem(restartKey, String(Date.now()));
        sessionStorage.setItem(lineKey, 'The game stopped (' + reason + ') and started again at the title.');
        location.reload();
        return;
      }
    } catch (e) {}
    notice('The game stopped (' + reason + '). Reload the page to play again.');
  }
  try {
    var line = sessionStorage.getItem(lineKey);
    if (line) { sessionStorage.removeItem(lineKey); notice(line); }
  } catch (e) {}

  // The page's own keys and controls: P (or Pause) pauses a race, M switches the sound
  // off and on, G the ghost; a letter typed into a box is only typed. A page hidden or
  // gone to the background pauses its race.
  function act(name) {
    if (Module.calledRun) Module.ccall('k1_action', null, ['string'], [name]);
  }
  var actions = {KeyP: 'pause', Pause: 'pause', KeyM: 'mute', KeyG: 'ghost'};
  window.addEventListener('keydown', function (e) {
    var name = actions[e.code];
    if (!name || e.metaKey || (e.target && e.target.tagName === 'INPUT')) return;
    e.preventDefault();
    if (!e.repeat) act(name);
  }, true);
  function pageLeft() { if (Module.calledRun) Module.ccall('k1_page_left', null, [], []); }
  // A phone has no P: a touch on the picture resumes a paused race (as a click does). The
  // game is told where the picture was touched, in its own pixels: a tap on the records
  // table picks a race, a second tap watches it.
  // On a narrow screen the view stands for its part of the picture.
  function tapped(shown, origin, e) {
    if (Module.k1state && Module.k1state.paused === '1') act('pause');
    var r = shown.getBoundingClientRect();
    if (!Module.calledRun || r.width <= 0 || r.height <= 0) return;
    var x = origin.x + Math.floor((e.clientX - r.left) * shown.width / r.width);
    var y = origin.y + Math.floor((e.clientY - r.top) * shown.height / r.height);
    Module.ccall('k1_tap', null, ['number', 'number'], [x, y]);
  }
  canvas.addEventListener('pointerdown', function (e) { tapped(canvas, {x: 0, y: 0}, e); });
  view.addEventListener('pointerdown', function (e) { tapped(view, layout.Display, e); });
  document.addEventListener('visibilitychange', function () { if (document.hidden) pageLeft(); });
  window.addEventListener('blur', pageLeft);

  // The sound's controls: on and off (by touch too), and the two volumes.
  var mute = document.getElementById('mute');
  var music = document.getElementById('music'), effects = document.getElementById('effects');
  mute.addEventListener('click', function () { act('mute'); canvas.focus(); });
  function volumes() {
    if (Module.calledRun) Module.ccall('k1_volumes', null, ['number', 'number'], [Number(music.value), Number(effects.value)]);
  }
  music.addEventListener('input', volumes);
  effects.addEventListener('input', volumes);
  [music, effects].forEach(function (v) { v.addEventListener('change', function () { canvas.focus(); }); });
  function reported(key, value) {
    if (key === 'muted') {
      mute.setAttribute('aria-pressed', value === '1' ? 'true' : 'false');
      mute.textContent = value === '1' ? 'Sound off' : 'Sound on';
    } else if (key === 'layout') {
      readLayout(value);
    } else if (key === 'volumes') {
      var v = value.split(' ');
      music.value = v[0];
      effects.value = v[1];
    }
  }

  // What the browser's storage would not keep, in the player's words.
  var refused = {};
  function storeRefused(name) {
    refused[/car\.dat$/.test(name) ? 'the settings' : /last\.k1r$/.test(name) ? 'the replay of the last race' : /\.k1r$/.test(name) ? 'a replay of the records table' :
            /^choice:/.test(name) ? 'your choices' : /records\.txt$/.test(name) ? 'the records table' : name] = true;
    var what = Object.keys(refused);
    var line = 'The browser\'s storage is full or closed: ' + what.join(' and ') + (what.length > 1 || what[0] === 'the settings' ? ' were' : ' was') + ' not kept.';
    told = told.filter(function (l) { return l.indexOf('The browser\'s storage') !== 0; });
    notice(line);
  }

  // A race from a board (its page's "watch" and "race its ghost"): ?watch= or ?ghost= with
  // the path of the board's replay on this site. It is fetched before the game starts and
  // put where the game finds it; the game checks it as it checks every replay.
  var boardRace = null;
  var asked = new URLSearchParams(location.search);
  ['watch', 'ghost'].forEach(function (kind) {
    var path = asked.get(kind);
    if (path && /^\/api\/v1\/replays\/[0-9a-f]{16}$/.test(path)) boardRace = {kind: kind, path: path};
  });
  function fetchBoardRace() {
    if (!boardRace) return;
    Module.addRunDependency('board-race');
    fetch(boardRace.path).then(function (r) {
      if (!r.ok) throw new Error('the board answered ' + r.status);
      return r.arrayBuffer();
    }).then(function (bytes) {
      if (bytes.byteLength > 65536) throw new Error('it is larger than a replay can be');
      try { Module.FS.mkdir('/board'); } catch (e) {}
      Module.FS.writeFile('/board/' + boardRace.kind + '.k1r', new Uint8Array(bytes));
    }).catch(function (e) {
      notice('The board\'s race could not be loaded: ' + e.message + '.');
    }).then(function () { Module.removeRunDependency('board-race'); });
  }

  window.Module = {
    preRun: [fetchBoardRace],
    canvas: canvas, print: console.log, printErr: console.error,
    onResize: function () { fit(); },
    onPresent: drawNarrow,
    onBoxes: function (carShown, car, delayShown, delay) { showBox('carsel', carShown, car); showBox('delay', delayShown, delay); },
    onStoreRefused: storeRefused,
    onReport: reported,
    onRuntimeInitialized: function () { Module.k1ready = true; if (touch) tellTouch(); },
    onAbort: stopped,
  };
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) useTouch();
  fit();
  canvas.focus();

  // Every file of the page kept for offline play, from the second visit on; a page opened
  // from a file has no worker (nor a game: WebAssembly needs a web server).
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.log('kelto1: no offline copy: ' + e.message); });
    });
  }
})();
