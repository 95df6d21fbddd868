# Water surface over the picture. Two bump lookups, one scrolled slowly along the flow
# ("Direction2"), one drifting with a long swell whose crests run along the flow
# ("Direction1" is the swell's wave vector, its length the number of radians a square unit);
# their sum, turned and scaled by "BampTrans", offsets the background lookup. The slope
# lights the surface against "Vhalf" (glints on one side, "Shadows" darkens the other) and
# "Color" tints it. "Mask" (when "MaskOn") keeps the water to its region.
# Parameters: Background, Mask, BumpMap; Scale (2), BampTrans (4), Time, Direction1 (2),
# Direction2 (2), Shadows, Color (3), Vhalf (3), MaskOn.

sampler Background linear mirror
sampler Mask linear clamp
sampler BumpMap linear wrap

technique Main
  pass
    blend off
    cull none
    depth off
    fragment water

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment water

glsl water
uniform sampler2D Background;
uniform sampler2D Mask;
uniform sampler2D BumpMap;
uniform vec2 Scale;
uniform float BampTrans[4];
uniform float Time;
uniform vec2 Direction1;
uniform vec2 Direction2;
uniform float Shadows;
uniform vec3 Color;
uniform vec3 Vhalf;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  // Where the mask shuts the water out, the picture as it is, without the water's lookups.
  if (m <= 0.0) {
    o_color = vec4(texture(Background, uv).rgb, 1.0);
    return;
  }
  // Water seen at a grazing angle: ripples wide across and flat along the view, finer the
  // further up (the further away) they lie; the near water moves the picture most.
  float near = clamp(uv.y, 0.0, 1.0);
  vec2 p = uv * Scale * vec2(0.5, 2.0) * mix(1.8, 1.0, near);
  vec2 a = texture(BumpMap, p + Direction2 * Time).rg * 2.0 - 1.0;
  vec2 flow = normalize(Direction1 + vec2(1e-6));
  float swellPhase = dot(p, Direction1) * 0.25 + Time * 1.7;
  vec2 b = texture(BumpMap, p * 1.7 + vec2(0.37, 0.61) - Direction2 * Time * 0.6 + flow * sin(swellPhase) * 0.05).gr * 2.0 - 1.0;
  vec2 slope = a * 0.65 + b * 0.35 + flow * cos(swellPhase) * 0.15;
  // Row vector times the 2 x 2 turn: (x, y) * [[B0, B1], [B2, B3]].
  vec2 d = vec2(slope.x * BampTrans[0] + slope.y * BampTrans[2], slope.x * BampTrans[1] + slope.y * BampTrans[3]);
  vec3 water = texture(Background, uv + d * vec2(0.12, 0.25) * mix(0.5, 1.0, near)).rgb * Color;
  // Light: a sheen on the slopes turned towards "Vhalf", sparse glints on the steepest of
  // them, "Shadows" on the slopes turned away.
  vec3 l = normalize(Vhalf + vec3(0.0, 0.0, 1.0));
  float shade = dot(normalize(vec3(-slope * 0.3, 1.0)), l) - l.z;  // 0 on flat water
  float glint = smoothstep(0.09, 0.16, shade);
  water *= 1.0 + shade * 1.2 - Shadows * clamp(-shade, 0.0, 1.0) * 4.0;
  water += vec3(glint * 0.3);
  water = clamp(water, 0.0, 1.0);
  // Only the mask's soft edge mixes with the picture beneath.
  if (m < 1.0) water = mix(texture(Background, uv).rgb, water, m);
  o_color = vec4(water, 1.0);
}
end
