// The board page: today's challenge and the tables in tabs, read from the board's API.
// Each race can be watched in the game's own player or raced as a ghost: both open the
// game's page with the race's replay, which the game checks like any replay.
(function () {
  var state = {table: 'all', vehicle: '', page: 1};
  var body = document.querySelector('#table tbody');
  var about = document.getElementById('about');

  function text(tag, value, cls) {
    var el = document.createElement(tag);
    el.textContent = value;
    if (cls) el.className = cls;
    return el;
  }
  function time(frames) {
    var s = Math.round(frames / 60);
    return Math.floor(s / 60) + ':' + ('0' + (s % 60)).slice(-2);
  }
  function get(path) {
    return fetch(path, {headers: {Accept: 'application/json'}}).then(function (r) {
      return r.json().then(function (j) {
        if (!r.ok) throw new Error(j.error || ('status ' + r.status));
        return j;
      });
    });
  }

  function show() {
    var q = '/api/v1/tables/' + state.table + '?per_page=20&page=' + state.page;
    if (state.vehicle) q += '&vehicle=' + encodeURIComponent(state.vehicle);
    get(q).then(function (t) {
      body.textContent = '';
      t.entries.forEach(function (e) {
        var tr = document.createElement('tr');
        if (e.position <= 3) tr.className = 'top';
        tr.appendChild(text('td', e.position));
        var name = text('td', e.name, 'name');
        if (e.offline) name.appendChild(text('span', 'offline', 'mark'));
        else if (e.realtime) name.appendChild(text('span', 'real time', 'mark'));
        tr.appendChild(name);
        tr.appendChild(text('td', e.vehicle));
        tr.appendChild(text('td', e.rank));
        tr.appendChild(text('td', e.places + ' ' + e.place));
        tr.appendChild(text('td', e.distance, 'wide'));
        tr.appendChild(text('td', time(e.frames), 'wide'));
        tr.appendChild(text('td', e.date.slice(0, 10), 'wide'));
        var links = document.createElement('td');
        [['watch', '/?watch='], ['race its ghost', '/?ghost=']].forEach(function (l) {
          var a = text('a', l[0]);
          a.href = l[1] + encodeURIComponent(e.replay);
          links.appendChild(a);
        });
        tr.appendChild(links);
        body.appendChild(tr);
      });
      var pages = state.pages = Math.max(1, Math.ceil(t.total / t.per_page));
      document.getElementById('page').textContent = state.page + ' / ' + pages;
      about.textContent = t.total + (t.total === 1 ? ' race' : ' races') +
        (state.table === 'slowed' ? ', run with a frame delay' : ', run at full speed') +
        (t.day ? ' on ' + t.day : t.week ? ' in ' + t.week : '') + '.';
      document.body.dataset.loaded = state.table;
    }).catch(function (err) {
      about.textContent = 'The board does not answer: ' + err.message;
    });
  }

  document.querySelectorAll('#tabs button').forEach(function (b) {
    b.addEventListener('click', function () {
      document.querySelectorAll('#tabs button').forEach(function (o) { o.setAttribute('aria-selected', o === b); });
      state.table = b.dataset.table;
      state.page = 1;
      show();
    });
  });
  document.getElementById('vehicle').addEventListener('change', function (e) {
    state.vehicle = e.target.value;
    state.page = 1;
    show();
  });
  document.getElementById('prev').addEventListener('click', function () { if (state.page > 1) { state.page--; show(); } });
  document.getElementById('next').addEventListener('click', function () {
    if (state.page < (state.pages || 1)) { state.page++; show(); }
  });

  get('/api/v1/challenge').then(function (c) {
    document.getElementById('challenge-line').textContent = c.day + ': the ' + c.vehicle +
      ', from a fresh game with its random generator ' + c.random_position + ' draws on, no frame delay.';
  }).catch(function () {});
  show();
})();
