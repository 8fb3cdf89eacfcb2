-- wrk script: clicks on the main page of signed-in sessions, one session per thread.
--
--   wrk -tN -cN -dD -s bench/click.lua http://127.0.0.1:PORT/ -- FILE [EVENT]
--
-- FILE holds one "zwsid=…" line per thread, the sessions signed in by a
-- bench/session.lua "main FILE signin" run. Each thread GETs "/" once for the
-- page's __serial and __csrf, then posts EVENT (default cmdNext:click, the ">"
-- of the employee line, which wraps round at the end of the set) again and
-- again. A post answered with 303 is followed by a GET of its Location, as a
-- browser does; a post answered with the page itself (a server that answers
-- posts so) completes the click at once. A click is complete when its page has
-- arrived; a page that is not the main page of the session is a failure.
-- done() prints
--   RESULT <requests/s> <p50 ms> <p99 ms> <failures> <requests> <avg body bytes>
--   CLICKS <clicks/s> <clicks>

package.path = (debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "?.lua;" .. package.path
local pageform = require("pageform")

local threads = {}

function setup(thread)
   thread:set("id", #threads)
   table.insert(threads, thread)
end

local cookie = nil
local event = "cmdNext%3Aclick"
local serial, csrf = nil, nil
local redirect = nil    -- the Location of a 303 still to be fetched
local pending = nil     -- the request in flight: "page", "post" or "follow"
clicks = 0
failures = 0
bodyBytes = 0
responses = 0

function init(args)
   cookie = pageform.readSessionLine(args[1], id + 1, "^(zwsid=%x+)$")
   if args[2] then event = args[2]:gsub(":", "%%3A") end
   if not cookie then
      failures = failures + 1
      wrk.thread:stop()
   end
end

function request()
   local headers = { ["Cookie"] = cookie }
   if redirect then
      pending = "follow"
      return wrk.format("GET", redirect, headers)
   end
   if not serial then
      pending = "page"
      return wrk.format("GET", "/", headers)
   end
   pending = "post"
   headers["Content-Type"] = "application/x-www-form-urlencoded"
   return wrk.format("POST", "/", headers, "__serial=" .. serial .. "&__csrf=" .. csrf .. "&__event=" .. event)
end

-- The main page of the session, with the fields the next post carries.
local function readPage(body)
   serial = body:match('name="__serial" value="(%d+)"')
   csrf = body:match('name="__csrf" value="(%x+)"')
   return serial and csrf and body:find('id="lblStaffno"', 1, true) and not body:find('name="edtPassword"', 1, true)
end

function response(status, headers, body)
   responses = responses + 1
   bodyBytes = bodyBytes + #body
   if pending == "post" and status == 303 then
      redirect = headers["Location"] or headers["location"]
      if not redirect then failures = failures + 1 end
      return
   end
   local completesClick = pending == "post" or pending == "follow"
   redirect = nil
   if status ~= 200 or not readPage(body) then
      failures = failures + 1
      serial = nil -- read the page afresh
      return
   end
   if completesClick then clicks = clicks + 1 end
end

function done(summary, latency, requests)
   local failed, bytes, count, total = 0, 0, 0, 0
   for _, t in ipairs(threads) do
      failed = failed + t:get("failures")
      bytes = bytes + t:get("bodyBytes")
      count = count + t:get("responses")
      total = total + t:get("clicks")
   end
   local seconds = summary.duration / 1e6
   failed = failed + summary.errors.status + summary.errors.timeout + summary.errors.read + summary.errors.write
   io.write(string.format("RESULT %.1f %.3f %.3f %d %d %d\n", summary.requests / seconds,
      latency:percentile(50) / 1000, latency:percentile(99) / 1000, failed, summary.requests,
      count > 0 and math.floor(bytes / count) or 0))
   io.write(string.format("CLICKS %.1f %d\n", total / seconds, total))
end
