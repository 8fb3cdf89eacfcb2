-- wrk script: the hours page of signed-in supervisor sessions, one session per
-- thread.
--
--   wrk -tN -cN -dD -s bench/hours.lua http://127.0.0.1:PORT/ -- FILE MODE
--
-- FILE holds one line per thread, "zwsid=… ROW": a session on the hours page
-- (TfrmEmpWork) and the grid row it saves.
-- MODE "get":  GET "/" again and again; every answer must be the hours page
--              (the grid grdTime and the save button of ROW).
-- MODE "save": GET "/" once, then save ROW again and again: the post of
--              grdTime:button:ROW:0 with In and Out typed (08:00 and a minute
--              of its own between 16:00 and 16:59), answered 303 and followed
--              by the GET of the page; a save is complete when that page
--              shows the row's new Out time.
-- Any other answer is a failure, and the thread reads its page afresh.
-- done() prints
--   RESULT <requests/s> <p50 ms> <p99 ms> <failures> <requests> <avg body bytes>
-- and in mode "save"
--   CYCLES <saves/s> <saves>
--   SAVES <saves timed> <p50 ms> <p99 ms>   (the save post to its 303)

package.path = (debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "?.lua;" .. package.path
local pageform = require("pageform")

local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } zorv_hours_timespec;
int clock_gettime(int clock, zorv_hours_timespec* ts);
]]
local now_ts = ffi.new("zorv_hours_timespec")
local function nowMs()
   ffi.C.clock_gettime(1, now_ts)
   return tonumber(now_ts.tv_sec) * 1000 + tonumber(now_ts.tv_nsec) / 1e6
end

local threads = {}
function setup(thread)
   thread:set("id", #threads)
   table.insert(threads, thread)
end

mode = "get"
local cookie, row = nil, nil
local serial, csrf = nil, nil
local pending, redirect, outTime, saveStart = nil, nil, nil, nil
cycles = 0
failures = 0
bodyBytes = 0
responses = 0
savePost = {}

function init(args)
   cookie, row = pageform.readSessionLine(args[1], id + 1, "^(zwsid=%x+) (%d+)$")
   mode = args[2] or "get"
   if not cookie then
      failures = failures + 1
      wrk.thread:stop()
   end
end

local function readPage(body)
   serial = body:match('name="__serial" value="(%d+)"')
   csrf = body:match('name="__csrf" value="(%x+)"')
   return serial and csrf and body:find('value="grdTime:button:' .. row .. ':0"', 1, true) ~= nil
end

local function saveRequest()
   outTime = string.format("16:%02d", (cycles + id) % 60)
   local cell = "grdTime_r" .. row .. "_c"
   local parts = { "__serial=" .. serial, "__csrf=" .. csrf,
      "__event=" .. pageform.urlencode("grdTime:button:" .. row .. ":0"), "grdTime_shown=1",
      cell .. "8=0800", cell .. "14=" .. pageform.urlencode(outTime) }
   pending = "save"
   saveStart = nowMs()
   return wrk.format("POST", "/", { ["Cookie"] = cookie, ["Content-Type"] = "application/x-www-form-urlencoded" },
      table.concat(parts, "&"))
end

function request()
   if redirect then
      pending = "follow"
      local to = redirect
      redirect = nil
      return wrk.format("GET", to, { ["Cookie"] = cookie })
   end
   if mode == "get" or not serial then
      pending = "page"
      return wrk.format("GET", "/", { ["Cookie"] = cookie })
   end
   return saveRequest()
end

function response(status, headers, body)
   responses = responses + 1
   bodyBytes = bodyBytes + #body
   if pending == "save" then
      if status ~= 303 then
         failures = failures + 1
         serial = nil
         return
      end
      table.insert(savePost, nowMs() - saveStart)
      redirect = headers["Location"] or "/"
      return
   end
   if status ~= 200 or not readPage(body) then
      failures = failures + 1
      serial = nil
      return
   end
   if pending == "follow" then
      local shown = body:find('id="grdTime_r' .. row .. '_c14"[^>]*value="' .. outTime .. '"')
      if shown then cycles = cycles + 1 else failures = failures + 1 end
   end
end

local function percentile(list, p)
   if #list == 0 then return 0 end
   table.sort(list)
   return list[math.max(1, math.ceil(#list * p))]
end

function done(summary, latency, requests)
   local seconds = summary.duration / 1e6
   local total, saves, fails, bytes, answers, timed = 0, 0, 0, 0, 0, {}
   for _, t in ipairs(threads) do
      saves = saves + t:get("cycles")
      fails = fails + t:get("failures")
      bytes = bytes + t:get("bodyBytes")
      answers = answers + t:get("responses")
      for _, ms in ipairs(t:get("savePost")) do table.insert(timed, ms) end
   end
   fails = fails + summary.errors.timeout + summary.errors.status
   total = summary.requests
   print(string.format("RESULT %.1f %.2f %.2f %d %d %d", total / seconds, latency:percentile(50) / 1000,
      latency:percentile(99) / 1000, fails, total, answers > 0 and math.floor(bytes / answers) or 0))
   if threads[1] and threads[1]:get("mode") == "save" then
      print(string.format("CYCLES %.1f %d", saves / seconds, saves))
      print(string.format("SAVES %d %.2f %.2f", #timed, percentile(timed, 0.5), percentile(timed, 0.99)))
   end
end
