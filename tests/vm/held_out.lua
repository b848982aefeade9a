-- The programs of HeldOutPrograms.h in Lua, the same source as the script
-- programs: while loops where the script has for loops, locals, nested
-- tables for two-dimensional arrays, local functions for the scripts.
-- Runs under lua5.4 and under luajit -joff alike.
--
-- Usage: lua5.4 held_out.lua NAME [SIZE]
-- Runs program NAME once and prints one line: the name, the CPU nanoseconds
-- of the run and its result. SIZE is the program's size as HeldOutPrograms.h
-- names it (a count, a grid's side, the items of the knapsack); without it,
-- the benchmark's.

local programs = {}

local function step_seed(seed)
  return (seed * 61 + 17) % 32749
end

function programs.histogram(count)
  count = count or 200000
  local h = {}
  local seed = 3
  local i = 0
  while i < 64 do h[i] = 0; i = i + 1 end
  i = 0
  while i < count do
    seed = step_seed(seed)
    local b = seed % 64
    h[b] = h[b] + 1 + i % 2
    i = i + 1
  end
  local best, at = 0, 0
  i = 0
  while i < 64 do
    if h[i] > best then
      best = h[i]
      at = i
    end
    i = i + 1
  end
  return best * 100 + at
end

function programs.life(n)
  n = n or 40
  local g, nxt = {}, {}
  local seed = 5
  local i = 0
  while i < n do
    g[i], nxt[i] = {}, {}
    local j = 0
    while j < n do
      seed = step_seed(seed)
      if seed % 3 == 0 then g[i][j] = 1 else g[i][j] = 0 end
      j = j + 1
    end
    i = i + 1
  end
  local gen = 0
  while gen < 8 do
    i = 0
    while i < n do
      local j = 0
      while j < n do
        local c = 0
        local di = -1
        while di < 2 do
          local dj = -1
          while dj < 2 do
            c = c + g[(i + di + n) % n][(j + dj + n) % n]
            dj = dj + 1
          end
          di = di + 1
        end
        c = c - g[i][j]
        if c == 3 then
          nxt[i][j] = 1
        elseif c == 2 then
          nxt[i][j] = g[i][j]
        else
          nxt[i][j] = 0
        end
        j = j + 1
      end
      i = i + 1
    end
    i = 0
    while i < n do
      local j = 0
      while j < n do g[i][j] = nxt[i][j]; j = j + 1 end
      i = i + 1
    end
    gen = gen + 1
  end
  local alive = 0
  i = 0
  while i < n do
    local j = 0
    while j < n do alive = alive + g[i][j]; j = j + 1 end
    i = i + 1
  end
  return alive
end

local function steps(n)
  local s = 0
  while n ~= 1 do
    if n % 2 == 0 then n = n / 2 else n = n * 3 + 1 end
    s = s + 1
  end
  return s
end

function programs.collatz(limit)
  limit = limit or 3000
  local total = 0
  local i = 1
  while i < limit do
    total = total + steps(i)
    i = i + 1
  end
  return total
end

function programs.heap_queue(count)
  count = count or 20000
  local heap = {}
  local seed, n = 7, 0
  local k = 0
  while k < count do
    seed = step_seed(seed)
    local i = n
    heap[i] = seed
    n = n + 1
    local go = 1
    while go == 1 do
      go = 0
      if i > 0 then
        local p = math.floor((i - 1) / 2)
        if heap[p] > heap[i] then
          local t = heap[p]
          heap[p] = heap[i]
          heap[i] = t
          i = p
          go = 1
        end
      end
    end
    k = k + 1
  end
  local sum = 0
  k = 0
  while k < count do
    sum = (sum * 3 + heap[0]) % 1000003
    n = n - 1
    heap[0] = heap[n]
    local i, go = 0, 1
    while go == 1 do
      go = 0
      local c = i * 2 + 1
      if c < n then
        if c + 1 < n then
          if heap[c + 1] < heap[c] then c = c + 1 end
        end
        if heap[c] < heap[i] then
          local t = heap[c]
          heap[c] = heap[i]
          heap[i] = t
          i = c
          go = 1
        end
      end
    end
    k = k + 1
  end
  return sum
end

function programs.flood_fill(n)
  n = n or 80
  local g, stack = {}, {}
  local seed, regions, largest = 11, 0, 0
  for i = 0, n - 1 do g[i] = {} end
  local r = 0
  while r < 6 do
    local i = 0
    while i < n do
      local j = 0
      while j < n do
        seed = step_seed(seed)
        if seed % 3 == 0 then g[i][j] = 1 else g[i][j] = 0 end
        j = j + 1
      end
      i = i + 1
    end
    i = 0
    while i < n do
      local j = 0
      while j < n do
        if g[i][j] == 0 then
          regions = regions + 1
          local size = 0
          g[i][j] = 2
          stack[0] = i * n + j
          local top = 1
          while top > 0 do
            top = top - 1
            local cell = stack[top]
            local x, y = math.floor(cell / n), cell % n
            size = size + 1
            if x > 0 then
              if g[x - 1][y] == 0 then
                g[x - 1][y] = 2
                stack[top] = cell - n
                top = top + 1
              end
            end
            if x < n - 1 then
              if g[x + 1][y] == 0 then
                g[x + 1][y] = 2
                stack[top] = cell + n
                top = top + 1
              end
            end
            if y > 0 then
              if g[x][y - 1] == 0 then
                g[x][y - 1] = 2
                stack[top] = cell - 1
                top = top + 1
              end
            end
            if y < n - 1 then
              if g[x][y + 1] == 0 then
                g[x][y + 1] = 2
                stack[top] = cell + 1
                top = top + 1
              end
            end
          end
          if size > largest then largest = size end
        end
        j = j + 1
      end
      i = i + 1
    end
    r = r + 1
  end
  return regions * 10000 + largest
end

local function best(i, cap)
  if i == 0 then return 0 end
  local w = (i * 7) % 11 + 1
  local v = (i * 13) % 17 + 1
  local a = best(i - 1, cap)
  if w <= cap then
    local b = best(i - 1, cap - w) + v
    if b > a then a = b end
  end
  return a
end

function programs.knapsack(items)
  return best(items or 20, 50)
end

function programs.matrix_product(n)
  n = n or 50
  local a, b, c = {}, {}, {}
  local i = 0
  while i < n do
    a[i], b[i], c[i] = {}, {}, {}
    local j = 0
    while j < n do
      a[i][j] = (i + j) % 5 + 0.5
      b[i][j] = (i * j) % 3 - 1
      j = j + 1
    end
    i = i + 1
  end
  local total = 0
  i = 0
  while i < n do
    local j = 0
    while j < n do
      local sum = 0
      local k = 0
      while k < n do
        sum = sum + a[i][k] * b[k][j]
        k = k + 1
      end
      c[i][j] = sum
      total = total + c[i][j]
      j = j + 1
    end
    i = i + 1
  end
  return total
end

function programs.prime_count(limit)
  limit = limit or 30000
  local count = 0
  local n = 2
  while n < limit do
    local prime, d = 1, 2
    while d * d <= n do
      if n % d == 0 then
        prime = 0
        d = n
      end
      d = d + 1
    end
    count = count + prime
    n = n + 1
  end
  return count
end

local function entry(i, j)
  local s = i + j
  return 1 / (s * (s + 1) / 2 + i + 1)
end

function programs.entry_sum(n)
  n = n or 300
  local total = 0
  local i = 0
  while i < n do
    local j = 0
    while j < n do
      total = total + entry(i, j) * (j % 3 + 1)
      j = j + 1
    end
    i = i + 1
  end
  return total
end

function programs.insertion_sort(count)
  count = count or 1000
  local a = {}
  local seed = 9
  local k = 0
  while k < count do
    seed = step_seed(seed)
    a[k] = seed
    k = k + 1
  end
  k = 1
  while k < count do
    local key = a[k]
    local j = k - 1
    local go = 1
    while go == 1 do
      go = 0
      if j >= 0 then
        if a[j] > key then
          a[j + 1] = a[j]
          j = j - 1
          go = 1
        end
      end
    end
    a[j + 1] = key
    k = k + 1
  end
  local sum = 0
  k = 0
  while k < count do
    sum = (sum * 7 + a[k]) % 1000003
    k = k + 1
  end
  return sum
end

function programs.digit_sums(limit)
  limit = limit or 100000
  local total = 0
  local n = 1
  while n < limit do
    local m, s = n, 0
    while m > 0 do
      local d = m % 10
      s = s + d
      m = (m - d) / 10
    end
    if s % 7 == 0 then
      total = total + 3
    elseif s % 2 == 0 then
      total = total + 1
    end
    n = n + 1
  end
  return total
end

function programs.running_sums(count)
  count = count or 30000
  local a, b = {}, {}
  local k = 0
  while k < count do
    a[k] = (k * 37) % 101
    k = k + 1
  end
  local total = 0
  local r = 0
  while r < 10 do
    b[0] = a[0] + r
    k = 1
    while k < count do
      b[k] = b[k - 1] + a[k]
      k = k + 1
    end
    total = (total + b[k - 1]) % 1000003
    r = r + 1
  end
  return total
end

local function moves(n, from, to)
  if n == 0 then return 0 end
  local via = 6 - from - to
  return moves(n - 1, from, via) + 1 + moves(n - 1, via, to)
end

function programs.tower_moves(depth)
  return moves(depth or 18, 1, 3)
end

function programs.letter_counts(n)
  n = n or 4000
  local seed = 5
  local t = "a"
  local i = 1
  while i < n do
    seed = step_seed(seed)
    t = t .. string.char(97 + seed % 26)
    i = i + 1
  end
  local counts = {}
  local k = 0
  while k < 26 do counts[k] = 0; k = k + 1 end
  local r = 0
  while r < 20 do
    i = 1
    while i < n + 1 do
      local c = string.byte(string.sub(t, i, i)) - 97
      counts[c] = counts[c] + 1
      i = i + 1
    end
    r = r + 1
  end
  local total = 0
  k = 0
  while k < 26 do
    total = (total * 7 + counts[k]) % 1000003
    k = k + 1
  end
  return total
end

function programs.queue_service(count)
  count = count or 100000
  local q, head, tail = {}, 1, 0
  local seed, total, served = 11, 0, 0
  local i = 0
  while i < count do
    seed = step_seed(seed)
    if seed % 3 ~= 0 then
      tail = tail + 1
      q[tail] = seed % 100
    elseif tail - head + 1 > 0 then
      total = total + q[head]
      q[head] = nil
      head = head + 1
      served = served + 1
    end
    i = i + 1
  end
  return total * 7 + served + (tail - head + 1)
end

function programs.best_path(n)
  n = n or 250
  local g = {}
  local seed = 9
  local i = 0
  while i < n do
    g[i] = {}
    local j = 0
    while j < n do
      seed = step_seed(seed)
      g[i][j] = seed % 10
      j = j + 1
    end
    i = i + 1
  end
  i = 0
  while i < n do
    local j = 0
    while j < n do
      if i == 0 then
        if j > 0 then g[i][j] = g[i][j] + g[i][j - 1] end
      elseif j == 0 then
        g[i][j] = g[i][j] + g[i - 1][j]
      else
        g[i][j] = g[i][j] + math.max(g[i - 1][j], g[i][j - 1])
      end
      j = j + 1
    end
    i = i + 1
  end
  return g[n - 1][n - 1]
end

local function divisor(a, b)
  if b == 0 then return a end
  return divisor(b, a % b)
end

function programs.divisor_sum(n)
  n = n or 250
  local total = 0
  local i = 1
  while i < n do
    local j = 1
    while j < n do
      total = total + divisor(i, j)
      j = j + 1
    end
    i = i + 1
  end
  return total
end

function programs.newton_roots(count)
  count = count or 50000
  local total = 0
  local v = 1
  while v < count do
    local x = v
    while math.abs(x * x - v) > 0.001 do
      x = (x + v / x) / 2
    end
    total = total + math.floor(x * 1000)
    v = v + 1
  end
  return total
end

function programs.word_lengths(n)
  n = n or 12000
  local seed = 3
  local space = " "
  local t = "a"
  local i = 1
  while i < n do
    seed = step_seed(seed)
    if seed % 6 == 0 then
      t = t .. space
    else
      t = t .. string.char(97 + seed % 26)
    end
    i = i + 1
  end
  local total = 0
  local r = 0
  while r < 10 do
    local rest = t .. space
    local p = string.find(rest, space, 1, true) or 0
    while p > 0 do
      total = total + (p - 1) * (p - 1)
      rest = string.sub(rest, p + 1)
      p = string.find(rest, space, 1, true) or 0
    end
    total = (total + #rest) % 1000003
    r = r + 1
  end
  return total
end

local function parts(n, k)
  if n == 0 then return 1 end
  local top = k
  if top > n then top = n end
  local ways = 0
  local j = 1
  while j < top + 1 do
    ways = ways + parts(n - j, j)
    j = j + 1
  end
  return ways
end

function programs.partition_count(n)
  return parts(n or 45, n or 45)
end

-- A program of bitwise arithmetic, written with the calls BAND, BOR, BXOR,
-- BNOT, SHL and SHR and compiled for the Lua that runs it: Lua 5.4's own
-- operators (& | ~ << >>), or LuaJIT's bit library, whose operators Lua 5.4
-- has and LuaJIT cannot parse. Every value it shifts or masks stays below
-- 2^31 and every value it shifts right is not negative, where both agree.
local native_operators = {BAND = "&", BOR = "|", BXOR = "~", SHL = "<<", SHR = ">>"}

local function split_arguments(text)
  local depth = 0
  for at = 1, #text do
    local c = text:sub(at, at)
    if c == "(" then
      depth = depth + 1
    elseif c == ")" then
      depth = depth - 1
    elseif c == "," and depth == 0 then
      return text:sub(1, at - 1), text:sub(at + 1)
    end
  end
  error("held_out.lua: a bitwise call of one argument: " .. text)
end

local function native_bits(text)
  return (text:gsub("(%u+)(%b())", function(call, parenthesised)
    local arguments = native_bits(parenthesised:sub(2, -2))
    if call == "BNOT" then return "(~(" .. arguments .. "))" end
    local left, right = split_arguments(arguments)
    return "((" .. left .. ") " .. native_operators[call] .. " (" .. right .. "))"
  end))
end

local bit_library_calls = {BAND = "bit.band(", BOR = "bit.bor(", BXOR = "bit.bxor(", BNOT = "bit.bnot(",
                           SHL = "bit.lshift(", SHR = "bit.rshift("}

local function bit_program(name, text)
  if bit ~= nil then
    text = text:gsub("(%u+)%(", bit_library_calls)
  else
    text = native_bits(text)
  end
  return assert(load(text, "=" .. name))()
end

programs.bit_sieve = bit_program("bit_sieve", [[
return function(n)
  n = n or 100000
  local words = math.floor(n / 30) + 1
  local bits = {}
  bits[0] = 3
  local w = 1
  while w < words do bits[w] = 0; w = w + 1 end
  local p = 2
  while p * p < n do
    if BAND(SHR(bits[math.floor(p / 30)], p % 30), 1) == 0 then
      local m = p * p
      while m < n do
        local at = math.floor(m / 30)
        bits[at] = BOR(bits[at], SHL(1, m % 30))
        m = m + p
      end
    end
    p = p + 1
  end
  local count, hash = 0, 0
  local k = 2
  while k < n do
    local set = BAND(bits[math.floor(k / 30)], SHL(1, k % 30)) ~= 0
    if not set then
      count = count + 1
      hash = BAND(hash * 31 + k, 1048575)
      hash = BXOR(hash, SHR(hash, 3))
    end
    k = k + 1
  end
  local lows, turn = 0, 1
  w = 0
  while w < words do
    local v = BAND(BNOT(bits[w]), 1073741823)
    while v ~= 0 do
      local low = BAND(v, -v)
      v = BXOR(v, low)
      turn = -turn
      if turn < 0 then lows = (lows * 7 + low) % 1000003 else lows = (lows * 5 + low) % 1000003 end
    end
    w = w + 1
  end
  return (count * 1048576 + hash) * 1024 + BAND(lows, 1023)
end
]])

function programs.point_walk(count)
  count = count or 100000
  local seed, px, py, total = 7, 0, 0, 0
  local i = 0
  while i < count do
    seed = step_seed(seed)
    local x = (seed % 1000) / 8
    seed = step_seed(seed)
    local y = (seed % 1000) / 8
    local dx, dy = x - px, y - py
    local d = math.sqrt(dx * dx + dy * dy)
    local cell = math.floor(x / 10) * 13 + math.floor(y / 10)
    total = total + (math.floor(d) + cell % 7 + math.max(math.abs(dx), math.abs(dy)) - math.min(x, y) / 4)
    px, py = x, y
    i = i + 1
  end
  return math.floor(total)
end

function programs.flag_count(n)
  n = n or 200000
  local seen = {}
  local seed, count, evens, marked = 11, 0, 0, 0
  local k = 0
  while k < 64 do seen[k] = false; k = k + 1 end
  local i = 0
  while i < n do
    seed = step_seed(seed)
    local odd = seed % 2 == 1
    local big = seed > 16000
    seen[seed % 64] = big
    if odd then
      if big then count = count + 1 end
    end
    if not odd then evens = evens + 1 end
    i = i + 1
  end
  k = 0
  while k < 64 do
    if seen[k] then marked = marked + 1 end
    k = k + 1
  end
  return (count * 100000 + evens) * 100 + marked
end

function programs.countdown(n)
  n = n or 300000
  local total, i = 0, n
  while i > 0 do
    total = (total * 3 + i) % 1000007
    i = i - 1
  end
  return total
end

function programs.sign_flips(n)
  n = n or 300000
  local v, w, total = 3, -2, 0
  local i = 0
  while i < n do
    v = -v
    if i % 3 == 0 then w = -w end
    total = total + (v * i + w)
    i = i + 1
  end
  return total
end

local function blend(a, b)
  return a * 2 + b
end

function programs.pair_calls(n)
  n = n or 500
  local a = {}
  local i = 0
  while i < n do a[i] = (i * 7) % 13; i = i + 1 end
  local total = 0
  local r = 0
  while r < 200 do
    i = 0
    while i < n do
      total = (total + blend(a[i], a[n - 1 - i])) % 1000003
      i = i + 1
    end
    r = r + 1
  end
  return total
end

function programs.truth_sums(n)
  n = n or 200000
  local seed, count, pairs, score = 13, 0, 0, 0
  local i = 0
  while i < n do
    seed = (seed * 61 + 17) % 32749
    local hi = seed > 16000
    local odd = seed % 2 == 1
    if hi then count = count + 1 end
    if hi == odd then pairs = pairs + 1 end
    if odd then score = score + 3 end
    i = i + 1
  end
  return (count * 1000 + pairs) * 1000 + score % 1000
end

function programs.element_tally(count)
  count = count or 200000
  local h, g = {}, {}
  local k = 0
  while k < 8 do
    g[k] = {}
    k = k + 1
  end
  local seed = 3
  k = 0
  while k < 64 do
    h[k] = 0
    g[k % 8][math.floor(k / 8)] = 0
    k = k + 1
  end
  local i = 0
  while i < count do
    seed = (seed * 61 + 17) % 32749
    local b = seed % 64
    h[b] = h[b] + 1 + i % 3
    local row, c = g[seed % 8], i % 8
    row[c] = row[c] + 2
    local d = i % 64
    h[d] = h[d] - 1
    i = i + 1
  end
  local total = 0
  k = 0
  while k < 64 do
    total = (total * 7 + h[k] + g[k % 8][math.floor(k / 8)]) % 1000003
    k = k + 1
  end
  return total
end

local function lerp(a, b, t)
  return a + (b - a) * t
end

function programs.lerp_calls(n)
  n = n or 1000
  local x = {}
  local i = 0
  while i < n do
    x[i] = i
    i = i + 1
  end
  local r = 0
  while r < 100 do
    i = 0
    while i < n do
      x[i] = lerp(x[i], (i * 37) % 101, 0.25)
      i = i + 1
    end
    r = r + 1
  end
  local total = 0
  i = 0
  while i < n do
    total = total + x[i]
    i = i + 1
  end
  return total
end

-- The grid is a global, as the script's is.
grid = {}

function programs.global_grid(n)
  n = n or 120
  local i = 0
  while i < n do
    grid[i] = {}
    local j = 0
    while j < n do
      grid[i][j] = (i * j) % 7
      j = j + 1
    end
    i = i + 1
  end
  local total = 0
  local r = 0
  while r < 20 do
    i = 1
    while i < n - 1 do
      local j = 1
      while j < n - 1 do
        total = (total + grid[i - 1][j] + grid[i][j + 1]) % 1000003
        j = j + 1
      end
      i = i + 1
    end
    r = r + 1
  end
  return total
end

-- The instance's built-in variables are fields of a table.
function programs.self_motion(n)
  n = n or 200000
  local self = {x = 0, friction = 0.5, image_index = 0}
  local total = 0
  local i = 0
  while i < n do
    self.x = self.x + self.friction
    if self.x > 640 then self.x = self.x - 640 end
    self.image_index = self.image_index + 0.25
    if self.image_index >= 8 then self.image_index = self.image_index - 8 end
    total = total + self.x % 7
    i = i + 1
  end
  return total + self.x + self.image_index
end

-- The instances are tables reached through a table of them, as the script
-- reaches its instances through their ids.
function programs.instance_refs(rounds)
  rounds = rounds or 20000
  local ids, n = {}, 0
  while n < 8 do
    ids[n] = {x = 0}
    n = n + 1
  end
  local total = 0
  local r = 0
  while r < rounds do
    local k = 0
    while k < n do
      local inst = ids[k]
      inst.x = inst.x + k % 3
      total = total + inst.x
      k = k + 1
    end
    r = r + 1
  end
  return total
end

-- Built-in variables of instances reached through their ids, and one that
-- every instance holds alike read through their object: the instances are
-- tables.
function programs.instance_motion(rounds)
  rounds = rounds or 20000
  local ids, n = {}, 0
  while n < 8 do
    ids[n] = {x = 0, hspeed = n + 1}
    n = n + 1
  end
  local total = 0
  local r = 0
  while r < rounds do
    local k = 0
    while k < n do
      local inst = ids[k]
      inst.x = inst.x + inst.hspeed
      if inst.x > 500 then inst.x = inst.x - 500 end
      total = total + inst.x
      k = k + 1
    end
    total = total % 1000003 + 3
    r = r + 1
  end
  return total
end

-- A state machine whose state is a text, compared and stored as games do.
function programs.text_states(n)
  n = n or 200000
  local state, count, seed = "idle", 0, 5
  local i = 0
  while i < n do
    seed = (seed * 61 + 17) % 32749
    if state == "idle" then
      if seed % 3 == 0 then state = "walk" end
    elseif state == "walk" then
      if seed % 5 == 0 then state = "jump" else count = count + 1 end
    else
      state = "idle"; count = count + 2
    end
    i = i + 1
  end
  return count
end

-- Short-circuit conditions, a choice between two values and a truth kept
-- in a local, as the script writes them with && , || , ! and ?:.
function programs.guard_checks(n)
  n = n or 200000
  local hp = {}
  local seed, hits, near, total, done = 17, 0, 0, 0, false
  local k = 0
  while k < 64 do hp[k] = k % 5; k = k + 1 end
  k = 0
  while k < n do
    seed = (seed * 61 + 17) % 32749
    local i = seed % 64
    local d = seed % 100
    if hp[i] > 0 and (d < 30 or hp[i] == 4) and not done then
      hp[i] = hp[i] - 1
      hits = hits + 1
    elseif d >= 90 or hp[i] == 0 and k % 2 == 0 then
      near = near + 1
    end
    if d > 50 then total = total + (d - 50) end
    done = hits % 7 == 6 and d % 2 == 0
    if hp[i] == 0 and d % 3 == 0 then hp[i] = 4 end
    k = k + 1
  end
  return (hits * 100003 + near) * 7 + total
end

-- Loops left early: the script's repeat, do-until and while with continue
-- and break.
function programs.early_exits(n)
  n = n or 100000
  local total, seed, steps = 0, 23, 0
  local r = 0
  while r < n do
    seed = (seed * 61 + 17) % 32749
    steps = 0
    for _ = 1, seed % 8 + 1 do
      steps = steps + 1
      if steps % 3 ~= 0 then total = total + steps end
    end
    local v = seed
    repeat
      v = math.floor(v / 3)
      if v % 5 ~= 0 then
        total = total + v % 7
        if total % 11 == 0 then break end
      end
    until v < 10
    local j = 0
    while j < 20 do
      j = j + 1
      if j % 4 ~= 1 then
        if j * j > seed % 200 then break end
        total = total + 1
      end
    end
    total = total % 1000003
    r = r + 1
  end
  return total * 100 + steps
end

-- A function of any number of arguments, as the script reads its own
-- through argument_count and argument[k].
local function weigh(...)
  local total, k, count = 0, 0, select('#', ...)
  while k < count do
    total = total + select(k + 1, ...) * (k + 1)
    k = k + 1
  end
  return total
end

function programs.variadic_sums(n)
  n = n or 50000
  local acc = 0
  local i = 0
  while i < n do
    acc = acc + weigh(i % 7, 3) + weigh(i % 5, 1, 2, i % 3) + weigh(1, 2, 3, 4, i % 11)
    acc = acc % 1000003
    i = i + 1
  end
  return acc
end

-- Distances over a walled grid by a breadth-first walk: a table of rows
-- for the script's grid, a table with two ends for its queue.
function programs.grid_distances(n)
  n = n or 160
  local g = {}
  local seed, total = 29, 0
  local x = 0
  while x < n do
    g[x] = {}
    local y = 0
    while y < n do
      seed = (seed * 61 + 17) % 32749
      g[x][y] = seed % 4 == 0 and -2 or -1
      y = y + 1
    end
    x = x + 1
  end
  local queue, head, tail = {}, 1, 1
  local function reach(cx, cy, d, cell)
    if g[cx][cy] == -1 then
      g[cx][cy] = d
      queue[tail] = cell
      tail = tail + 1
    end
  end
  local r = 0
  while r < 4 do
    x = 0
    while x < n do
      local y = 0
      while y < n do
        if g[x][y] >= 0 then g[x][y] = -1 end
        y = y + 1
      end
      x = x + 1
    end
    g[r][r] = 0
    queue[tail] = r * n + r
    tail = tail + 1
    while tail > head do
      local cell = queue[head]
      head = head + 1
      local cx = math.floor(cell / n)
      local cy = cell % n
      local d = g[cx][cy] + 1
      total = total + d
      if cx > 0 then reach(cx - 1, cy, d, cell - n) end
      if cx < n - 1 then reach(cx + 1, cy, d, cell + n) end
      if cy > 0 then reach(cx, cy - 1, d, cell - 1) end
      if cy < n - 1 then reach(cx, cy + 1, d, cell + 1) end
    end
    total = total % 1000003
    r = r + 1
  end
  return total
end

-- A function that answers a text built from its arguments, and a switch on
-- a text.
local function tag(kind, number)
  return kind .. tostring(number % 100)
end

function programs.kind_tags(n)
  n = n or 100000
  local total, seed = 0, 31
  local i = 0
  while i < n do
    seed = (seed * 61 + 17) % 32749
    local kind
    if seed % 3 == 0 then kind = "orc" elseif seed % 3 == 1 then kind = "elf" else kind = "imp" end
    local t = tag(kind, seed)
    if kind == "orc" then
      total = total + #t * 3
    elseif kind == "elf" then
      total = total + string.byte(t, 4)
    else
      total = total + 1
    end
    total = total % 1000003
    i = i + 1
  end
  return total
end

-- Globals kept by a function that calls another, as the script's award
-- keeps global.score and global.combo.
score, combo = 0, 0

local function clamp(v, lo, hi)
  local r = v
  if r < lo then r = lo end
  if r > hi then r = hi end
  return r
end

local function award(points, streak)
  local gain = clamp(points * streak, 0, 50)
  score = score + gain
  if gain > 25 then combo = combo + 1 else combo = 0 end
  return gain
end

function programs.score_awards(n)
  n = n or 200000
  score, combo = 0, 0
  local best, seed, given = 0, 37, 0
  local i = 0
  while i < n do
    seed = (seed * 61 + 17) % 32749
    given = given + award(seed % 40 - 10, i % 4 + 1)
    if combo > best then best = combo end
    i = i + 1
  end
  return (score * 100 + best) * 1000 + given % 1000
end

-- Each pair of eight instances tested for contact, as the script's with
-- inside a with does: the instances are tables, other the outer one.
function programs.pair_contacts(rounds)
  rounds = rounds or 10000
  local abs = math.abs
  local instances = {}
  local k = 0
  while k < 8 do
    instances[k + 1] = {id = k, x = (k * 37) % 100, y = (k * 53) % 100}
    k = k + 1
  end
  local hits = 0
  local r = 0
  while r < rounds do
    for a = 1, 8 do
      local self = instances[a]
      self.x = (self.x + 1 + self.y % 7 + r % 3) % 100
    end
    for a = 1, 8 do
      local other = instances[a]
      for b = 1, 8 do
        local self = instances[b]
        if self.id > other.id and abs(self.x - other.x) < 30 and abs(self.y - other.y) < 30 then
          hits = hits + 1
        end
      end
    end
    r = r + 1
  end
  return hits
end

-- A function that answers a pair of numbers as a new table, as the
-- script's answers an array.
local function vec(x, y)
  local v = {}
  v[1] = y
  v[0] = x
  return v
end

function programs.pair_arrays(n)
  n = n or 100000
  local total = 0
  local i = 0
  while i < n do
    local p = vec(i % 13, i % 7)
    local q = vec(p[1] + 1, p[0] - 2)
    total = (total + p[0] * q[0] + p[1] * q[1]) % 1000003
    i = i + 1
  end
  return total
end

-- The script's div and mod truncate toward zero, as math.fmod does.
local fmod = math.fmod
local function div(a, b)
  return (a - fmod(a, b)) / b
end

-- Bullets linked through the nxt table into a free list and a live list.
function programs.bullet_pool(ticks)
  ticks = ticks or 3000
  local nxt, bx, bv = {}, {}, {}
  local k = 0
  while k < 64 do nxt[k] = k + 1; k = k + 1 end
  nxt[63] = -1
  local free, live, seed, total = 0, -1, 41, 0
  local t = 0
  while t < ticks do
    seed = (seed * 61 + 17) % 32749
    if free ~= -1 then
      local b = free
      free = nxt[b]
      nxt[b] = live
      live = b
      bx[b] = seed % 200 - 100
      bv[b] = seed % 7 - 3
      if bv[b] == 0 then bv[b] = 5 end
    end
    local prev = -1
    k = live
    while k ~= -1 do
      local after = nxt[k]
      bx[k] = bx[k] + bv[k]
      local x = bx[k]
      total = total + div(x, 16) * 3 + fmod(x, 16)
      if x > 300 or x < -300 then
        if prev == -1 then live = after else nxt[prev] = after end
        nxt[k] = free
        free = k
      else
        prev = k
      end
      k = after
    end
    total = fmod(total, 1000003)
    t = t + 1
  end
  return total
end

-- The inventory's map and list as tables: the map keyed by the names, the
-- list counted from 0.
function programs.inventory_map(n)
  n = n or 200000
  local names = {[0] = "sword", "shield", "potion", "arrow", "gem"}
  local size = 5
  local bag = {}
  local seed, total = 43, 0
  local i = 0
  while i < n do
    seed = (seed * 61 + 17) % 32749
    local item = names[seed % size]
    if bag[item] ~= nil then
      local have = bag[item]
      if seed % 4 == 0 and have > 0 then
        bag[item] = have - 1
        total = total + #item
      else
        bag[item] = have + 1
      end
    else
      bag[item] = 1
    end
    total = total % 1000003
    i = i + 1
  end
  local k = 0
  while k < size do
    total = (total * 31 + bag[names[k]]) % 1000003
    k = k + 1
  end
  return total
end

-- global.tiles, which find searches.
tiles = {}

local function find(kind)
  if kind < 0 then return 0 end
  local i = 0
  while i < 16 do
    local j = 0
    while j < 16 do
      if tiles[i][j] == kind then return i * 16 + j end
      j = j + 1
    end
    i = i + 1
  end
  return -1
end

function programs.tile_search(n)
  n = n or 15000
  local seed = 47
  local i = 0
  while i < 16 do
    tiles[i] = {}
    local j = 0
    while j < 16 do
      seed = (seed * 61 + 17) % 32749
      tiles[i][j] = seed % 40
      j = j + 1
    end
    i = i + 1
  end
  local total = 0
  local r = 0
  while r < n do
    seed = (seed * 61 + 17) % 32749
    local kind = seed % 45 - 2
    local at = find(kind)
    total = fmod(total + at * 3 + 1, 1000003)
    if at >= 0 then tiles[div(at, 16)][at % 16] = (kind + r) % 40 end
    r = r + 1
  end
  return total
end

-- round: halves to the even neighbour, as the script's does.
local function round_even(v)
  local f = math.floor(v)
  local d = v - f
  if d > 0.5 or (d == 0.5 and f % 2 == 1) then f = f + 1 end
  return f
end

local function clamp(v, lo, hi)
  local m = lo > v and lo or v
  return m > hi and hi or m
end

local function sign(v)
  if v > 0 then return 1 elseif v == 0 then return 0 end
  return -1
end

function programs.turret_aim(ticks)
  ticks = ticks or 3000
  local sqrt, floor, abs, max = math.sqrt, math.floor, math.abs, math.max
  local ex, ey = {}, {}
  local seed = 53
  local k = 0
  while k < 12 do
    seed = (seed * 61 + 17) % 32749
    ex[k] = seed % 256
    seed = (seed * 61 + 17) % 32749
    ey[k] = seed % 256
    k = k + 1
  end
  local score = 0
  local t = 0
  while t < ticks do
    k = 0
    while k < 12 do
      seed = (seed * 61 + 17) % 32749
      ex[k] = clamp(ex[k] + seed % 9 - 4, 0, 255)
      ey[k] = clamp(ey[k] + sign(seed % 5 - 2) * 3, 0, 255)
      k = k + 1
    end
    local u = 0
    while u < 8 do
      local tx = u * 32 + 16
      local ty = 64 + (u % 2) * 128
      local best, near = -1, 100.5
      k = 0
      while k < 12 do
        local dx, dy = ex[k] - tx, ey[k] - ty
        local d = sqrt(dx * dx + dy * dy)
        if d < near then
          near = d
          best = k
        end
        k = k + 1
      end
      if best >= 0 then
        score = score + floor(near) * 2 + round_even(abs(ex[best] - tx) / 4) + fmod(max(ey[best] - ty, 0), 7)
      else
        score = score - 1
      end
      u = u + 1
    end
    score = fmod(score, 1000003)
    t = t + 1
  end
  return score
end

function programs.save_lines(n)
  n = n or 25000
  local seed, total = 59, 0
  local i = 0
  while i < n do
    seed = (seed * 61 + 17) % 32749
    local px = seed % 640 - 320
    seed = (seed * 61 + 17) % 32749
    local py = seed % 480
    local line = string.format("%d", px) .. "," .. string.format("%d", py)
    local p = string.find(line, ",", 1, true)
    local rx = tonumber(string.sub(line, 1, p - 1))
    local ry = tonumber(string.sub(line, p + 1, p + #line - p))
    total = fmod(total + rx * 3 + ry + #line, 1000003)
    i = i + 1
  end
  return total
end

-- hurt with its optional arguments as nil when left out.
programs.hit_flags = bit_program("hit_flags", [[
local function hurt(hp, amount, armor, flags)
  armor = armor or 2
  flags = flags or 0
  local dmg = math.max(amount - armor, 0)
  if BAND(flags, 1) ~= 0 then dmg = SHL(dmg, 1) end
  if BAND(flags, 4) ~= 0 then dmg = SHR(dmg, 1) end
  return hp - dmg
end

return function(n)
  n = n or 100000
  local hp, fl = {}, {}
  local seed, total = 61, 0
  local k = 0
  while k < 16 do hp[k] = 100; fl[k] = 0; k = k + 1 end
  local i = 0
  while i < n do
    seed = (seed * 61 + 17) % 32749
    k = seed % 16
    fl[k] = BXOR(fl[k], SHL(1, seed % 3))
    if seed % 5 == 0 then
      hp[k] = hurt(hp[k], seed % 23)
    elseif seed % 5 == 1 then
      hp[k] = hurt(hp[k], seed % 23, 5)
    else
      hp[k] = hurt(hp[k], seed % 23, 1, fl[k])
    end
    if BAND(fl[k], 2) ~= 0 then hp[k] = hp[k] - 1 end
    if hp[k] <= 0 then
      total = total + 1 + BOR(fl[k], 8)
      hp[k] = 100
      fl[k] = BAND(fl[k], BNOT(1))
    end
    i = i + 1
  end
  local mask = 0
  k = 0
  while k < 16 do
    mask = BXOR(BOR(SHL(mask, 1), BAND(fl[k], 1)), BAND(hp[k], 255))
    k = k + 1
  end
  return total * 1000000 + BAND(mask, 65535)
end
]])

local function letter(offset)
  return string.char(97 + offset)
end

function programs.text_caps(n)
  n = n or 100000
  local seed, total = 7, 0
  local i = 0
  while i < n do
    seed = step_seed(seed)
    local w = letter(seed % 26) .. letter(math.floor(seed / 26) % 26) .. "a"
    local u = string.upper(w)
    local r = string.gsub(w .. w, "a", "o")
    local _, found = string.gsub(r, "o", "")
    total = (total + string.byte(u, 2) + found * 3 + #string.rep(u, seed % 4)) % 1000003
    i = i + 1
  end
  return total
end

function programs.real_steps(n)
  n = n or 400000
  local sqrt, log, exp = math.sqrt, math.log, math.exp
  local x, total = 1.5, 0
  local i = 0
  while i < n do
    x = fmod(x * 1.618 + 0.5, 7.25)
    local p = x ^ 1.5 + sqrt(x * 3)
    local q = div(math.floor(p), 2)
    total = total + (q * 3 + fmod(p - q * 2, 1.75) + log(p + 1) + exp(x * -0.5))
    i = i + 1
  end
  return total
end

-- The stack a table and its height.
function programs.bracket_stack(n)
  n = n or 1000000
  local st, size = {}, 0
  local seed, total, bad = 13, 0, 0
  local i = 0
  while i < n do
    seed = step_seed(seed)
    local kind = seed % 3
    local move = seed % 6
    if move == 0 then
      size = size + 1
      st[size] = kind
    elseif move == 1 then
      st[size + 1] = kind
      st[size + 2] = (kind + 1) % 3
      size = size + 2
    elseif move == 2 then
      if size == 0 then
        bad = bad + 1
      else
        local top = st[size]
        size = size - 1
        total = total + top * size
      end
    elseif move == 3 then
      if size > 0 and st[size] == kind then
        size = size - 1
        total = total + 7
      else
        bad = bad + 1
      end
    elseif size > 0 then
      size = size - 1
    end
    total = total % 1000003
    i = i + 1
  end
  return total * 7 + bad * 3 + size
end

local female, male
function female(n)
  if n == 0 then return 1 end
  return n - male(female(n - 1))
end
function male(n)
  if n == 0 then return 0 end
  return n - female(male(n - 1))
end

function programs.hofstadter(n)
  n = n or 60
  local total = 0
  local i = 0
  while i < n do
    total = total + female(i) * 3 + male(i)
    i = i + 1
  end
  return total
end

function programs.word_sort(n)
  n = n or 3000
  local words = {}
  local seed = 17
  local i = 0
  while i < n do
    seed = step_seed(seed)
    words[i] = letter(seed % 26) .. letter(math.floor(seed / 26) % 26) .. letter(seed % 7)
    i = i + 1
  end
  i = 1
  while i < n do
    local w = words[i]
    local j = i - 1
    while j >= 0 and words[j] > w do
      words[j + 1] = words[j]
      j = j - 1
    end
    words[j + 1] = w
    i = i + 1
  end
  local total = 0
  i = 0
  while i < n do
    total = (total * 31 + string.byte(words[i]) * 7 + string.byte(words[i], 3)) % 1000003
    i = i + 1
  end
  return total
end

function programs.ramp_steps(n)
  n = n or 100000
  local floor = math.floor
  local total, x = 0, 0
  while x < n do
    local whole = floor(x)
    total = total + fmod(round_even(x * 3), 7) + (x - whole > 0.5 and 2 or 1) * whole
    x = x + 0.125
  end
  return total
end

-- The queue a binary heap of priorities with their jobs beside them.
function programs.priority_jobs(n)
  n = n or 300000
  local prio, job, size = {}, {}, 0
  local seed, total = 19, 0
  local i = 0
  while i < n do
    seed = step_seed(seed)
    if seed % 2 == 0 and size < 32 then
      local at = size
      size = size + 1
      local p = seed % 5000
      local v = p % 97
      while at > 0 do
        local up = math.floor((at - 1) / 2)
        if prio[up] <= p then break end
        prio[at], job[at] = prio[up], job[up]
        at = up
      end
      prio[at], job[at] = p, v
    elseif size > 0 then
      total = (total * 3 + job[0]) % 1000003
      size = size - 1
      local p, v = prio[size], job[size]
      local at = 0
      while true do
        local c = at * 2 + 1
        if c >= size then break end
        if c + 1 < size and prio[c + 1] < prio[c] then c = c + 1 end
        if prio[c] >= p then break end
        prio[at], job[at] = prio[c], job[c]
        at = c
      end
      prio[at], job[at] = p, v
    end
    i = i + 1
  end
  return total * 100 + size
end

function programs.score_text(n)
  n = n or 100000
  local seed, total = 23, 0
  local i = 0
  while i < n do
    seed = step_seed(seed)
    local v = seed / 7
    local line = string.format("%6.2f", v) .. "|" .. string.format("%d", math.floor(v))
    local digits = string.gsub(line, "%D", "")
    total = fmod(total + #line * 3 + fmod(tonumber(digits), 9973), 1000003)
    i = i + 1
  end
  return total
end

local name = arg[1]
local program = programs[name]
if program == nil then
  io.stderr:write("held_out.lua: no program " .. tostring(name) .. "\n")
  os.exit(1)
end
local start = os.clock()
local result = program(tonumber(arg[2]))
local nanoseconds = math.floor((os.clock() - start) * 1e9)
print(string.format("%s %d %.17g", name, nanoseconds, result))
