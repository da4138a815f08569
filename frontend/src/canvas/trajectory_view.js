// A plain trajectory view: the path seen from above, or a placeholder text.
export class TrajectoryView {
  constructor(canvas) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.mission = null;
    this.points = [];
    this.moonPoints = [];
    this.resize();
    window.addEventListener('resize', () => this.resize());
  }

  setData(mission, points, moonPoints = []) {
    this.mission = mission;
    this.points = points;
    this.moonPoints = moonPoints;
    this.draw();
  }

  setMissionLoading(mission) {
    this.mission = mission;
    this.points = [];
    this.draw();
  }

  resize() {
    const dpr = window.devicePixelRatio || 1;
    this.canvas.width = Math.floor(this.canvas.clientWidth * dpr);
    this.canvas.height = Math.floor(this.canvas.clientHeight * dpr);
    this.draw();
  }

  draw() {
    const { ctx, canvas } = this;
    const dpr = window.devicePixelRatio || 1;
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    if (!this.mission || this.points.length === 0) {
      ctx.fillStyle = '#64748b';
      ctx.font = `${12 * dpr}px "JetBrains Mono", monospace`;
      ctx.textAlign = 'center';
      const text = this.mission ? 'Loading trajectory data...' : 'Select a mission to view trajectory';
      ctx.fillText(text, canvas.width / 2, canvas.height / 2);
      return;
    }
    const reach = Math.max(...this.points.map((p) => Math.hypot(p.x, p.y))) || 1;
    const scale = (Math.min(canvas.width, canvas.height) * 0.38) / reach;
    const cx = canvas.width * 0.45;
    const cy = canvas.height * 0.5;
    ctx.strokeStyle = 'rgba(56, 189, 248, 0.8)';
    ctx.lineWidth = 2 * dpr;
    ctx.beginPath();
    this.points.forEach((p, i) => {
      const x = cx + p.x * scale;
      const y = cy - p.y * scale;
      if (i === 0) ctx.moveTo(x, y);
      else ctx.lineTo(x, y);
    });
    ctx.stroke();
  }
}
