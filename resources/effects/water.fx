# Water surface over the picture. A bump lookup scrolled slowly along the flow ("Direction2")
# and swayed by a long swell whose crests run along the flow ("Direction1" is the swell's
# wave vector, its length the number of radians a square unit); the slope, turned and scaled
# by "BampTrans", offsets the background lookup. The slope
# lights the surface against "Vhalf" (glints on one side, "Shadows" darkens the other) and
# "Color" tints it. "Mask" (when "MaskOn") keeps the water to its region, showing "Beneath"
# (the background, bound only with a mask) where it shuts the water out.
# What is the same over the whole picture (the flow's unit vector, the light) is worked out
# by the vertices. "MainUnmasked" and "MainFXUnmasked" draw the same without a mask: no mask
# or beneath lookups at all.
# "Main" (over the picture alone) is blended by the mask instead: where the mask shuts the
# effect out, whatever was drawn before it stays as it is.
# Parameters: Background, Beneath, Mask, BumpMap; Scale (2), BampTrans (4), Time,
# Direction1 (2), Direction2 (2), Shadows, Color (3), Vhalf (3), MaskOn.

sampler Background linear clamp
sampler Beneath linear clamp
sampler Mask linear clamp
sampler BumpMap linear wrap

technique Main
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    vertex surface
    fragment water_over

technique MainUnmasked
  pass
    blend off
    cull none
    depth off
    vertex surface
    fragment water_unmasked

technique MainFX
  pass
    blend off
    cull none
    depth off
    vertex surface
    fragment water

technique MainFXUnmasked
  pass
    blend off
    cull none
    depth off
    vertex surface
    fragment water_unmasked

glsl common
uniform vec2 Direction1;
uniform sampler2D Background;
uniform sampler2D BumpMap;
uniform vec2 Scale;
uniform float BampTrans[4];
uniform float Time;
uniform vec2 Direction2;
uniform float Shadows;
uniform vec3 Color;
// sin(2 pi x) to within 0.001: a refined parabola over each period, far cheaper than sin()
// on a software rasteriser. Its cosine is SinTurns(x + 0.25).
float SinTurns(float x) {
  float u = fract(x) * 2.0 - 1.0;
  float p = 4.0 * u * (1.0 - abs(u));
  return -(p + 0.225 * (p * abs(p) - p));
}
// The water at `uv`, `flow` the flow's unit vector, before the mask.
vec3 Drawn(vec2 uv, vec2 flow) {
  // Water seen at a grazing angle: ripples wide across and flat along the view, finer the
  // further up (the further away) they lie; the near water moves the picture most.
  float near = clamp(uv.y, 0.0, 1.0);
  vec2 p = uv * Scale * vec2(0.5, 2.0) * mix(1.8, 1.0, near);
  // One bump lookup, scrolled slowly along the flow ("Direction2") and swayed by a long
  // swell whose crests run along the flow ("Direction1"); the swell also tilts the surface.
  // (A second, crossing lookup looked much the same here for half again the cost.)
  float swell = (dot(p, Direction1) * 0.25 + Time * 1.7) * 0.15915494;  // in turns
  vec2 a = texture(BumpMap, p + Direction2 * Time + flow * (SinTurns(swell) * 0.05)).rg * 2.0 - 1.0;
  vec2 slope = a * 0.85 + flow * (SinTurns(swell + 0.25) * 0.15);
  // Row vector times the 2 x 2 turn: (x, y) * [[B0, B1], [B2, B3]].
  vec2 d = vec2(slope.x * BampTrans[0] + slope.y * BampTrans[2], slope.x * BampTrans[1] + slope.y * BampTrans[3]);
  vec3 water = texture(Background, uv + d * vec2(0.12, 0.25) * mix(0.5, 1.0, near)).rgb * Color;
  // Light: a sheen on the slopes turned towards "Vhalf", sparse glints on the steepest of
  // them, "Shadows" on the slopes turned away.
  vec3 l = v_specular;
  float shade = dot(normalize(vec3(-slope * 0.3, 1.0)), l) - l.z;  // 0 on flat water
  float glint = smoothstep(0.09, 0.16, shade);
  water *= 1.0 + shade * 1.2 - Shadows * clamp(-shade, 0.0, 1.0) * 4.0;
  water += vec3(glint * 0.3);
  water = clamp(water, 0.0, 1.0);
  return water;
}
end

glsl surface
uniform vec3 Vhalf;
void main() {
  // As the device places geometry: depth 0..1 to -1..1, the half-pixel centre offset,
  // framebuffer rows from the top.
  vec4 clip = u_proj * (u_worldView * vec4(a_position.xyz, 1.0));
  clip.z = clip.z * 2.0 - clip.w;
  clip.x += clip.w / u_target.x;
  clip.y = -clip.y + clip.w / u_target.y;
  gl_Position = clip;
  // xy: the picture's place; zw: the flow's unit vector; v_specular: towards the light.
  v_texcoord0 = vec4(a_tex0, normalize(Direction1 + vec2(1e-6)));
  v_texcoord1 = vec4(0.0, 0.0, 0.0, 1.0);
  v_diffuse = vec4(1.0);
  v_specular = normalize(Vhalf + vec3(0.0, 0.0, 1.0));
}
end

glsl water
uniform sampler2D Beneath;
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  // Where the mask shuts the water out, the picture as it is, without the water's lookups.
  if (m <= 0.0) {
    o_color = vec4(texture(Beneath, uv).rgb, 1.0);
    return;
  }
  // Only the mask's soft edge mixes with the picture beneath.
  o_color = vec4(mix(texture(Beneath, uv).rgb, Drawn(uv, v_texcoord0.zw), m), 1.0);
}
end

glsl water_over
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  // Shut out: nothing to draw, and none of the water's lookups.
  if (m <= 0.0) discard;
  o_color = vec4(Drawn(uv, v_texcoord0.zw), m);
}
end

glsl water_unmasked
void main() { o_color = vec4(Drawn(v_texcoord0.xy, v_texcoord0.zw), 1.0); }
end
