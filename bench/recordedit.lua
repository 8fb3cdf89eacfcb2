-- wrk script: the employee details screen of signed-in sessions in edit state,
-- one session per thread.
--
--   wrk -tN -cN -dD -s bench/recordedit.lua http://127.0.0.1:PORT/ -- FILE MODE [FIELD]
--
-- FILE holds one line per thread, "zwsid=… STAFFNO": a session signed in as
-- hr whose main page shows the employee STAFFNO (each thread its own).
-- MODE "get":   GET "/" again and again; every answer must be the main page of
--               STAFFNO with the details screen in edit state (an input named
--               FIELD and the Save button).
-- MODE "cycle": Edit, change one field, Save, again and again. Each thread GETs
--               "/" once; from then on every page it is shown decides the next
--               post, with that page's __serial and __csrf: a page in browse
--               state is answered with cmdEdit:click, a page in edit state with
--               the whole form of that page (read as a browser posts it), the
--               text input FIELD (default RMVEDTADDRESS1, the address line) set
--               to a text of its own, and cmdSave:click. A post answered with
--               303 is followed by a GET of its Location, as a browser does. A
--               cycle is complete when the page after the save is in browse
--               state and shows the new text in FIELD; an Edit must lead to
--               edit state.
-- Any other answer (wrong status, another employee, a refused Edit or Save,
-- the login page) is a failure, and the thread reads its page afresh.
-- done() prints
--   RESULT <requests/s> <p50 ms> <p99 ms> <failures> <requests> <avg body bytes>
-- and in mode "cycle"
--   CYCLES <cycles/s> <cycles>
--   SAVES <saves timed> <p50 ms> <p99 ms> <p50 ms> <p99 ms>
-- the latter pairs of the save post alone (request to its 303) and of the save
-- post with the GET it leads to.

package.path = (debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "?.lua;" .. package.path
local pageform = require("pageform")

local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } zorv_timespec;
int clock_gettime(int clock, zorv_timespec* ts);
]]
local kMonotonic = 1
local now_ts = ffi.new("zorv_timespec")

local function nowMs()
   ffi.C.clock_gettime(kMonotonic, now_ts)
   return tonumber(now_ts.tv_sec) * 1000 + tonumber(now_ts.tv_nsec) / 1e6
end

local threads = {}

function setup(thread)
   thread:set("id", #threads)
   table.insert(threads, thread)
end

-- Per-thread state (each thread has its own Lua state).
mode = "get"           -- global: done() reads it through thread:get
local cookie, staffNo = nil, nil
local serial, csrf, fields, editing = nil, nil, nil, false
local pending = nil     -- the request in flight: "page", "edit", "save", "follow"
local followOf = nil    -- "edit" or "save": the post whose 303 is being followed
local redirect = nil    -- the Location still to fetch
local field = "RMVEDTADDRESS1"
local marker = nil      -- the text of field posted by the save in flight
local saveStart = nil
cycles = 0
failures = 0
bodyBytes = 0
responses = 0
savePost = {}           -- ms, request of the save post to its 303
saveClick = {}          -- ms, request of the save post to the page after it

function init(args)
   cookie, staffNo = pageform.readSessionLine(args[1], id + 1, "^(zwsid=%x+) (%S+)$")
   mode = args[2] or "get"
   field = args[3] or field
   if not cookie then
      failures = failures + 1
      wrk.thread:stop()
   end
end

-- The fields a browser would post for the form of a page, in page order (as
-- bench/session.lua reads the form of its "post" mode).
-- The main page of this thread's employee: its __serial, __csrf and state.
local function readPage(body)
   serial = body:match('name="__serial" value="(%d+)"')
   csrf = body:match('name="__csrf" value="(%x+)"')
   local shown = body:match('id="lblStaffno"[^>]*>([^<]*)<')
   editing = body:find('name="' .. field .. '"', 1, true) ~= nil and body:find('id="cmdSave"', 1, true) ~= nil
   return serial and csrf and shown == staffNo
end

local function post(event, extra)
   local parts = { "__serial=" .. serial, "__csrf=" .. csrf, "__event=" .. pageform.urlencode(event) }
   for _, f in ipairs(extra or {}) do
      table.insert(parts, pageform.urlencode(f[1]) .. "=" .. pageform.urlencode(f[2]))
   end
   return wrk.format("POST", "/", { ["Cookie"] = cookie, ["Content-Type"] = "application/x-www-form-urlencoded" },
      table.concat(parts, "&"))
end

local function saveRequest()
   marker = string.format("%d Bench Road %d", cycles + 1, id)
   local form = {}
   for _, f in ipairs(fields) do
      table.insert(form, { f[1], f[1] == field and marker or f[2] })
   end
   pending = "save"
   saveStart = nowMs()
   return post("cmdSave:click", form)
end

function request()
   if redirect then
      pending = "follow"
      return wrk.format("GET", redirect, { ["Cookie"] = cookie })
   end
   if mode == "get" or not serial then
      pending = "page"
      return wrk.format("GET", "/", { ["Cookie"] = cookie })
   end
   if editing then return saveRequest() end
   pending = "edit"
   return post("cmdEdit:click")
end

local function failed()
   failures = failures + 1
   serial, redirect, followOf = nil, nil, nil
end

-- The page a post led to: what it must show.
local function afterPost(post, body)
   if post == "edit" then
      if not editing then return failed() end
   elseif post == "save" then
      local shown = body:match('id="' .. field .. '"[^>]*>([^<]*)<')
      if editing or not shown or pageform.unescape(shown) ~= marker then return failed() end
      cycles = cycles + 1
      table.insert(saveClick, nowMs() - saveStart)
   end
   fields = editing and pageform.readForm(body) or nil
end

function response(status, headers, body)
   responses = responses + 1
   bodyBytes = bodyBytes + #body
   if (pending == "edit" or pending == "save") and status == 303 then
      redirect = headers["Location"] or headers["location"]
      followOf = pending
      if pending == "save" then table.insert(savePost, nowMs() - saveStart) end
      if not redirect then failed() end
      return
   end
   local post = pending == "follow" and followOf or (pending ~= "page" and pending or nil)
   redirect, followOf = nil, nil
   if status ~= 200 or not readPage(body) then return failed() end
   if mode == "get" then
      if not editing then failed() end
      return
   end
   if post then return afterPost(post, body) end
   fields = editing and pageform.readForm(body) or nil
end

local function percentile(samples, p)
   if #samples == 0 then return 0 end
   table.sort(samples)
   local rank = math.max(1, math.ceil(p / 100 * #samples))
   return samples[rank]
end

function done(summary, latency, requests)
   local failed, bytes, count, total = 0, 0, 0, 0
   local posts, clicks = {}, {}
   for _, t in ipairs(threads) do
      failed = failed + t:get("failures")
      bytes = bytes + t:get("bodyBytes")
      count = count + t:get("responses")
      total = total + t:get("cycles")
      for _, v in ipairs(t:get("savePost") or {}) do table.insert(posts, v) end
      for _, v in ipairs(t:get("saveClick") or {}) do table.insert(clicks, v) end
   end
   local seconds = summary.duration / 1e6
   failed = failed + summary.errors.status + summary.errors.timeout + summary.errors.read + summary.errors.write
   io.write(string.format("RESULT %.1f %.3f %.3f %d %d %d\n", summary.requests / seconds,
      latency:percentile(50) / 1000, latency:percentile(99) / 1000, failed, summary.requests,
      count > 0 and math.floor(bytes / count) or 0))
   if threads[1] and threads[1]:get("mode") == "cycle" then
      io.write(string.format("CYCLES %.1f %d\n", total / seconds, total))
      io.write(string.format("SAVES %d %.3f %.3f %.3f %.3f\n", #posts, percentile(posts, 50), percentile(posts, 99),
         percentile(clicks, 50), percentile(clicks, 99)))
   end
end
